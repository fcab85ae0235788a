// Reading, applying, building and measuring format blocks without a report.
#include "ReportFormat.h"

#include "platform/Formatting.h"

namespace report {

namespace {

// Only the exact argument "1" switches an attribute on. "0", an empty argument or any other
// argument switches it off.
bool switchedOn(const std::string& argument)
{
    return argument == "1";
}

// Clears style, scripts, pitch and colour only. Unlike InitFontRecord, it keeps the name, size,
// justification and indents.
void clearAttributes(TFormatRecord& record)
{
    record.Bold = record.Italic = record.Underline = record.StrikeOut = false;
    record.Subscript = record.Superscript = false;
    record.Pitch = fpDefault;
    record.Color = 0;
}

// Unknown letters, the blank that ends a block and 'J' have no case, so they leave the record
// unchanged.
void applyCommand(TFormatRecord& record, char letter, const std::string& argument)
{
    switch (letter) {
    case 'B': record.Bold = switchedOn(argument); break;
    case 'I': record.Italic = switchedOn(argument); break;
    case 'U': record.Underline = switchedOn(argument); break;
    case 'K': record.StrikeOut = switchedOn(argument); break;
    case 'P':
        record.Superscript = switchedOn(argument);
        if (record.Superscript)
            record.Subscript = false;
        break;
    case 'S':
        record.Subscript = switchedOn(argument);
        if (record.Subscript)
            record.Superscript = false;
        break;
    case 'C': record.Color = static_cast<TColor>(platform::strToInt(argument)); break;
    case 'H':
        // Only the first letter of the argument counts. Any other letter, or an empty argument,
        // keeps the pitch.
        if (!argument.empty() && argument[0] == 'D')
            record.Pitch = fpDefault;
        else if (!argument.empty() && argument[0] == 'F')
            record.Pitch = fpFixed;
        else if (!argument.empty() && argument[0] == 'V')
            record.Pitch = fpVariable;
        break;
    case 'N': record.Name = argument.substr(0, FormatNameLength); break;
    case 'Z': record.Size = platform::strToFloat(argument); break;
    case 'R': InitFontRecord(record); break;
    case 'r': clearAttributes(record); break;
    default: break;
    }
}

void addSwitch(std::string& block, char letter, bool from, bool to)
{
    if (from != to)
        AddFormatCommand(block, std::string(1, letter) + (to ? "1" : "0"));
}

} // namespace

void InitFontRecord(TFormatRecord& record)
{
    record = TFormatRecord{};
}

void NextFormatCommand(const std::string& text, std::size_t& position, char& letter, std::string& argument)
{
    argument.clear();
    // Skips ahead to the next block start or separator; the bytes skipped belong to no command.
    while (position < text.size() && text[position] != FormatBlockStart && text[position] != FormatSeparator)
        ++position;
    if (position >= text.size()) {
        letter = ' ';
        return;
    }
    ++position;
    letter = position < text.size() ? text[position] : ' ';
    ++position;
    while (position < text.size() && text[position] != FormatSeparator && text[position] != FormatBlockEnd) {
        if (text[position] != FormatIgnored)
            argument += text[position];
        ++position;
    }
}

void SplitFormattedText(const std::string& text, std::size_t& position, std::string& run, std::string& block)
{
    run.clear();
    block.clear();
    while (position < text.size()) {
        if (text[position] != FormatBlockStart) {
            run += text[position++];
            continue;
        }
        // A block that follows a non-empty run ends this call and leaves position on that block.
        // Blocks that come before any run are joined into one.
        if (!run.empty())
            return;
        const std::size_t end = text.find(FormatBlockEnd, position);
        // A block with no end byte takes the rest of the text.
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        block.append(text, position, stop - position);
        position = stop;
    }
}

void ForEachFormatCommand(const std::string& block, const std::function<void(char, const std::string&)>& apply)
{
    std::size_t position = 0;
    char letter = ' ';
    std::string argument;
    // The loop ends because every NextFormatCommand call advances position. The last call can pass
    // a blank letter, which both applyCommand switches ignore.
    while (position < block.size()) {
        NextFormatCommand(block, position, letter, argument);
        apply(letter, argument);
    }
}

void ApplyFormatCodesToRecord(TFormatRecord& record, const std::string& block)
{
    ForEachFormatCommand(block, [&record](char letter, const std::string& argument) {
        applyCommand(record, letter, argument);
    });
}

void AddFormatCommand(std::string& block, const std::string& command)
{
    // The first command opens the block. Closing it with FormatBlockEnd is left to the caller, as
    // FormatBlockOf does.
    block += block.empty() ? FormatBlockStart : FormatSeparator;
    block += command;
}

void BuildFormatBlock(std::string& block, const TFormatRecord& from, const TFormatRecord& to)
{
    if (from.Name != to.Name)
        AddFormatCommand(block, "N" + to.Name);
    // Sizes are compared exactly, so any difference at all writes a Z command.
    if (from.Size != to.Size)
        AddFormatCommand(block, "Z" + platform::floatToStr(to.Size));
    addSwitch(block, 'B', from.Bold, to.Bold);
    addSwitch(block, 'I', from.Italic, to.Italic);
    addSwitch(block, 'U', from.Underline, to.Underline);
    addSwitch(block, 'K', from.StrikeOut, to.StrikeOut);
    addSwitch(block, 'S', from.Subscript, to.Subscript);
    addSwitch(block, 'P', from.Superscript, to.Superscript);
    if (from.Color != to.Color)
        AddFormatCommand(block, "C" + std::to_string(static_cast<std::int32_t>(to.Color)));
    // The letter is indexed from "CLRB": pjCenter 0 gives C and pjBlock 3 gives B. pjTabs and
    // higher codes are not written.
    if (from.Justify != to.Justify && to.Justify <= pjBlock)
        AddFormatCommand(block, std::string("J") + "CLRB"[to.Justify]);
}

std::string FormatBlockOf(const TFormatRecord& record)
{
    std::string block;
    // The leading R makes a reader start from the defaults, so only differences from
    // TFormatRecord{} follow. A bold default record gives block start, "R", separator, "B1", block
    // end.
    AddFormatCommand(block, "R");
    BuildFormatBlock(block, TFormatRecord{}, record);
    return block + FormatBlockEnd;
}

std::size_t FormattedTextLength(const char* buffer, std::size_t length)
{
    std::size_t count = 0;
    bool inBlock = false;
    // Counts bytes outside blocks. An unclosed block hides the rest of the text, and an end byte
    // outside a block is counted.
    for (std::size_t i = 0; i < length; ++i) {
        if (buffer[i] == FormatBlockStart)
            inBlock = true;
        else if (inBlock && buffer[i] == FormatBlockEnd)
            inBlock = false;
        else if (!inBlock)
            ++count;
    }
    return count;
}

std::size_t FormattedTextLength(const std::string& text)
{
    return FormattedTextLength(text.data(), text.size());
}

std::uint8_t FormatJustification(const std::string& text, std::uint8_t defaultJustify)
{
    std::uint8_t result = defaultJustify;
    std::size_t position = 0;
    char letter = ' ';
    std::string argument;
    while (position < text.size()) {
        NextFormatCommand(text, position, letter, argument);
        // A reset sets left, as InitFontRecord does. The first J decides the result, an unknown J
        // argument returns what was found so far, and no later command is read.
        if (letter == 'R') {
            result = pjLeft;
        } else if (letter == 'J') {
            if (argument == "B")
                return pjBlock;
            if (argument == "C")
                return pjCenter;
            if (argument == "L")
                return pjLeft;
            if (argument == "R")
                return pjRight;
            return result;
        }
    }
    return result;
}

} // namespace report
