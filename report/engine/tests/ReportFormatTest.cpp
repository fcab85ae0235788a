// Tests of format blocks: reading commands, splitting runs, building blocks and counting visible text.
#include "report/engine/ReportFormat.h"

#include "platform/Formatting.h"

#include <gtest/gtest.h>

using namespace report;

namespace report {

// Lets gtest print a whole record when a comparison of two records fails. Only the style flags
// that are set are listed.
static void PrintTo(const TFormatRecord& r, std::ostream* out)
{
    const auto flag = [out](bool on, const char* name) {
        if (on)
            *out << " " << name;
    };
    *out << "{" << ::testing::PrintToString(r.Name) << " " << r.Size;
    flag(r.Bold, "Bold");
    flag(r.Italic, "Italic");
    flag(r.Underline, "Underline");
    flag(r.StrikeOut, "StrikeOut");
    flag(r.Subscript, "Subscript");
    flag(r.Superscript, "Superscript");
    *out << ", Pitch " << int(r.Pitch) << ", Color " << r.Color << ", Justify " << int(r.Justify) << ", indents "
         << r.FirstIndent << " " << r.LeftIndent << " " << r.RightIndent << "}";
}

} // namespace report

namespace {

// Appends each command through AddFormatCommand, which opens the block or separates commands as
// needed. It then closes the block with FormatBlockEnd.
std::string block(std::initializer_list<const char*> commands)
{
    std::string b;
    for (const char* command : commands)
        AddFormatCommand(b, command);
    return b + FormatBlockEnd;
}

} // namespace

TEST(ReportFormatTest, CommandsAreReadAcrossBlocksSkippingIgnoredCharacters)
{
    // Text outside blocks is passed over, and the \x03 inside the name is ignored, so the name
    // reads Times. Once past the last block, the call returns the letter ' ' with an empty
    // argument.
    const std::string text = "x\x01" "NTi\x03mes\x02Z12\x04y\x01" "B1\x04";
    std::size_t position = 0;
    char letter = 0;
    std::string argument;
    std::vector<std::string> seen;
    while (position < text.size()) {
        NextFormatCommand(text, position, letter, argument);
        seen.push_back(std::string(1, letter) + argument);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"NTimes", "Z12", "B1", " "}));
}

TEST(ReportFormatTest, SplitGivesEachBlockWithTheRunAfterIt)
{
    const std::string bold = block({"B1"});
    const std::string italic = block({"I1"});
    const std::string plain = block({"B0"});
    // Each call returns the run that follows the blocks just passed, and adjacent blocks come back
    // joined. The text before the first block pairs with an empty block, and a trailing block
    // pairs with an empty run.
    const std::string text = "ab" + bold + italic + "cd" + plain;
    std::size_t position = 0;
    std::string run, found;
    std::vector<std::pair<std::string, std::string>> parts;
    while (position < text.size()) {
        SplitFormattedText(text, position, run, found);
        parts.emplace_back(found, run);
    }
    EXPECT_EQ(parts, (std::vector<std::pair<std::string, std::string>>{{"", "ab"}, {bold + italic, "cd"}, {plain, ""}}));
}

TEST(ReportFormatTest, VisibleCharactersLeaveBlocksOut)
{
    // Only characters outside blocks count. The second string has malformed marks and still counts
    // three. In the buffer, the length 4 stops before "bc", leaving just "a".
    EXPECT_EQ(FormattedTextLength("a" + block({"B1"}) + "b" + block({"B0"}) + "c"), 3u);
    EXPECT_EQ(FormattedTextLength("\x04" "a\x01" "B1\x01" "x\x04" "b\x01" "unterminated"), 3u);
    const char buffer[] = {'a', '\x01', 'B', '\x04', 'b', 'c'};
    EXPECT_EQ(FormattedTextLength(buffer, 4), 1u);
}

TEST(ReportFormatTest, CommandsChangeTheRecord)
{
    TFormatRecord r;
    r.Justify = pjRight;
    // Every style command turns its style on, HF makes the pitch fixed, and the name and size are
    // set.
    ApplyFormatCodesToRecord(r, block({"B1", "I1", "U1", "K1", "S1", "P1", "C255", "HF", "N" "Courier New", "Z8", "X9", "J" "C"}));
    EXPECT_TRUE(r.Bold && r.Italic && r.Underline && r.StrikeOut && r.Superscript);
    EXPECT_FALSE(r.Subscript); // superscript clears it
    EXPECT_EQ(r.Color, 255u);
    EXPECT_EQ(r.Pitch, fpFixed);
    EXPECT_EQ(r.Name, "Courier New");
    EXPECT_EQ(r.Size, 8);
    EXPECT_EQ(r.Justify, pjRight); // J is only read by FormatJustification

    // H with no argument and r together clear the styles and colour and return the pitch to
    // default, but keep the name and size.
    ApplyFormatCodesToRecord(r, block({"H", "r"}));
    EXPECT_FALSE(r.Bold || r.Italic || r.Underline || r.StrikeOut || r.Superscript);
    EXPECT_EQ(r.Color, 0u);
    EXPECT_EQ(r.Pitch, fpDefault);
    EXPECT_EQ(r.Name, "Courier New");
    EXPECT_EQ(r.Size, 8);

    // R resets the whole record to its defaults, the name included. A name given alone is cut to
    // 40 characters.
    ApplyFormatCodesToRecord(r, block({"N" "A face name longer than forty characters in all", "R"}));
    EXPECT_EQ(r, TFormatRecord{});
    ApplyFormatCodesToRecord(r, block({"N" "A face name longer than forty characters in all"}));
    EXPECT_EQ(r.Name, "A face name longer than forty characters");

    // A colour argument that is not a number fails in the platform's number conversion.
    EXPECT_THROW(ApplyFormatCodesToRecord(r, block({"Cred"})), platform::ConvertError);
}

TEST(ReportFormatTest, BuiltBlocksHoldOnlyTheDifferences)
{
    TFormatRecord from, to;
    to.Size = 12;
    to.Color = 255;
    std::string b;
    BuildFormatBlock(b, from, to);
    // Only Size and Color differ from the default record, so only Z12 and C255 are written,
    // separated by \x02. The block of a default record is just the reset.
    EXPECT_EQ(b, "\x01Z12\x02" "C255");
    EXPECT_EQ(FormatBlockOf(TFormatRecord{}), "\x01R\x04");
}

TEST(ReportFormatTest, BlockOfARecordSetsItFromAnyState)
{
    TFormatRecord wanted;
    wanted.Name = "Times New Roman";
    wanted.Size = 10.5;
    wanted.Bold = wanted.Subscript = true;
    wanted.Color = foundation::clWindowText;
    wanted.Justify = pjBlock;
    TFormatRecord other;
    other.Italic = other.Superscript = true;
    other.Size = 30;
    // FormatBlockOf begins with a reset, so applying it to any record yields wanted. Justification
    // has to be read apart through FormatJustification, because ApplyFormatCodesToRecord leaves it
    // unchanged.
    ApplyFormatCodesToRecord(other, FormatBlockOf(wanted));
    other.Justify = FormatJustification(FormatBlockOf(wanted), pjLeft);
    EXPECT_EQ(other, wanted);

    // The size is written with the process's decimal separator and read back with it.
    platform::formatSettings().decimalSeparator = ',';
    EXPECT_NE(FormatBlockOf(wanted).find("Z10,5"), std::string::npos);
    TFormatRecord again;
    ApplyFormatCodesToRecord(again, FormatBlockOf(wanted));
    // The separator is put back right away so that later code reads sizes with '.' again.
    platform::formatSettings().decimalSeparator = '.';
    EXPECT_EQ(again.Size, 10.5);
}

TEST(ReportFormatTest, JustificationComesFromTheFirstJustifyCommand)
{
    struct Row {
        std::string text;
        std::uint8_t expected;
    };
    // The first J command in the text decides the justification. R stands for left, and an unknown
    // J letter is ignored: it leaves left after R, and the fallback when nothing came before.
    const Row rows[] = {
        {"a" + block({"JR"}) + "b" + block({"JC"}), pjRight},
        {block({"R"}), pjLeft},
        {"plain text", pjCenter},
        {block({"R", "JB"}), pjBlock},
        {block({"R", "JX"}), pjLeft},
        {block({"JX"}), pjCenter},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatJustification(row.text, pjCenter), row.expected) << row.text;
}
