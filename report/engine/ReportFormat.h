// Font changes carried inside report text as format blocks: their syntax, records and measures.
#pragma once

#include "ReportDefs.h"

#include <cstddef>
#include <functional>
#include <string>

namespace report {

class TBaseReport;

// A block is FormatBlockStart, commands separated by FormatSeparator, then FormatBlockEnd;
// FormatIgnored inside an argument is dropped. A command is a letter and its argument.
constexpr char FormatBlockStart = '\x01';
constexpr char FormatSeparator = '\x02';
constexpr char FormatIgnored = '\x03';
constexpr char FormatBlockEnd = '\x04';
constexpr std::size_t FormatNameLength = 40;

// A stand-alone font and paragraph format; indents in inches.
struct TFormatRecord {
    std::string Name = "Arial";
    double Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Subscript = false;
    bool Superscript = false;
    std::uint8_t Pitch = fpDefault;
    TColor Color = 0;
    std::uint8_t Justify = pjLeft;
    double FirstIndent = 0;
    double LeftIndent = 0;
    double RightIndent = 0;
    bool operator==(const TFormatRecord&) const = default;
};

void InitFontRecord(TFormatRecord& record);

// Reads the command at or after `position` (a byte index into text, Windows-1252) and leaves
// `position` on the separator or block end that closes it; at the end of the text the letter is a blank.
void NextFormatCommand(const std::string& text, std::size_t& position, char& letter, std::string& argument);

// Calls `apply` with the letter and argument of every command of the block, in order.
void ForEachFormatCommand(const std::string& block, const std::function<void(char, const std::string&)>& apply);

// The block (blocks that follow each other act as one) at `position` and the visible run after it;
// `position` ends on the first byte not taken.
void SplitFormattedText(const std::string& text, std::size_t& position, std::string& run, std::string& block);

// Applies every command of the block; a colour or size that is not a number raises platform::ConvertError.
void ApplyFormatCodesToRecord(TFormatRecord& record, const std::string& block);

void AddFormatCommand(std::string& block, const std::string& command);
// Appends the commands that turn `from` into `to`; pitch and indents are never written.
void BuildFormatBlock(std::string& block, const TFormatRecord& from, const TFormatRecord& to);
// A closed block that sets the record from scratch.
std::string FormatBlockOf(const TFormatRecord& record);

// The number of visible characters.
std::size_t FormattedTextLength(const std::string& text);
std::size_t FormattedTextLength(const char* buffer, std::size_t length);

// The justification the text's blocks name, else `defaultJustify` (left after a reset).
std::uint8_t FormatJustification(const std::string& text, std::uint8_t defaultJustify);

// Format blocks applied to a report's font and measured with it. ProcessFormatBlock splits off the
// block at `position` and the run after it, and applies the block.
void ApplyFormatCodes(TBaseReport& report, const std::string& block);
void ProcessFormatBlock(TBaseReport& report, const std::string& text, std::size_t& position, std::string& run);
// Pixels: `start` plus the text, each TAB moving to the next multiple of the report's TabWidth.
int TextWidthWithTabs(TBaseReport& report, const std::string& text, int start);
// Pixels of formatted text (at least 1) and its largest font height in user units; the report's
// font is left as it was.
int FormattedTextWidth(TBaseReport& report, const std::string& text);
double FormattedTextHeight(TBaseReport& report, const std::string& text);

// Rich text (RTF) turned into text with format blocks: fonts, sizes, attributes, colours and
// justification become blocks, paragraph marks become CR LF. The input ends at `length` or at a
// character 0. A font or colour number beyond its table raises EVeveviVevidev; a parameter that
// is not a number, platform::ConvertError.
std::string ConvertRTFToFormatCodes(const char* rich, std::size_t length);

} // namespace report
