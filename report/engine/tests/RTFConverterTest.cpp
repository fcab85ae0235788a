// Tests of the rich-text reader: blocks before runs, tables, skipped destinations, escapes and bad numbers.
#include "report/engine/ReportFormat.h"

#include "platform/Formatting.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

std::string convert(const std::string& rich)
{
    return ConvertRTFToFormatCodes(rich.data(), rich.size());
}

} // namespace

TEST(RTFConverterTest, FontTableSizeAndParagraph)
{
    // Font 0 takes its name from the font table, and \fs24 counts half-points, so the size is 12.
    // The expected block joins its commands with \x02 and closes with \x04 before the run of text.
    EXPECT_EQ(convert("{\\rtf1{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs24 word\\par}"),
              "\x01R\x02NCourier New\x02Z12\x04word\r\n");
}

TEST(RTFConverterTest, LaterRunsTakeTheShorterBlock)
{
    // After "b", bold and colour 1 both end. The converter writes that as the single reset R,
    // which is shorter than writing B0 and C0 separately.
    EXPECT_EQ(convert("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}a\\cf1\\b b\\b0\\cf0 c}"),
              "\x01R\x04" "a" "\x01" "B1\x02" "C255\x04" "b" "\x01R\x04" "c");
}

TEST(RTFConverterTest, GroupsRestoreTheFormatAndDestinationsAreSkipped)
{
    EXPECT_EQ(convert("{\\rtf1{\\info{\\title T}{\\author A}}{\\*\\generator G;}{\\i x}y{\\header h}\\qc z}"),
              "\x01R\x02I1\x04x" "\x01R\x04y" "\x01JC\x04z"); // a reset is shorter than "I0"
}

TEST(RTFConverterTest, EscapesAndCharacterWords)
{
    // \'e9 is taken as one raw byte. The doubled backslash and the escaped braces become literal
    // characters, and the CR LF pair is dropped. \tab and the named punctuation words each become
    // a single character.
    EXPECT_EQ(convert("{\\rtf1 caf\\'e9 a\\\\b\\{c\\}\r\n d\\tab\\bullet\\emdash\\ldblquote\\rdblquote}"),
              "\x01R\x04" "caf\xe9 a\\b{c} d\t\x95\x97\x93\x94");
    EXPECT_EQ(convert("{\\rtf1 \\'e9t\\'e9}"), "\x01R\x04\xe9t\xe9");
    // Control codes, written or raw, never reach the text, where they would open a format block.
    EXPECT_EQ(convert("{\\rtf1{\\fonttbl{\\f0 A\\'02ZB\\'04;}}a\\'01" "B1\\'04\x01" "b}"), "\x01R\x02NAZB\x04" "aB1b");
}

TEST(RTFConverterTest, InputEndsAtItsLengthOrAtCharacterZero)
{
    // The length 13 counts the embedded character zero and the "cd}" after it. Reading stops at
    // the zero, so only "ab" is kept.
    const std::string rich("{\\rtf1 ab\0cd}", 13);
    EXPECT_EQ(convert(rich), "\x01R\x04" "ab");
    // A length of 9 ends the input right after "ab", before the closing brace is reached.
    EXPECT_EQ(ConvertRTFToFormatCodes("{\\rtf1 abcd}", 9), "\x01R\x04" "ab");
}

TEST(RTFConverterTest, NumbersBeyondTheTablesAreRefused)
{
    // Colour 3 and font 2 lie beyond tables that are empty here, so they raise EVeveviVevidev. A
    // size word with no digits fails in number conversion instead.
    EXPECT_THROW(convert("{\\rtf1\\cf3 x}"), EVeveviVevidev);
    EXPECT_THROW(convert("{\\rtf1\\f2 x}"), EVeveviVevidev);
    EXPECT_THROW(convert("{\\rtf1\\fs- x}"), platform::ConvertError);
}

TEST(RTFConverterTest, FontNumbersMayBeLargeAndSparse)
{
    EXPECT_EQ(convert("{\\rtf1{\\fonttbl{\\f888888888 Courier New;}}\\f888888888 a\\f5 b}"),
              "\x01R\x02NCourier New\x04" "a" "\x01N\x04" "b"); // font 5 is in the table, unnamed
}

TEST(RTFConverterTest, DeepNestingIsReadWithoutRecursion)
{
    // There are 200000 nested groups and only the innermost sets bold. Nesting this deep has to be
    // tracked without the call stack.
    const std::string rich = std::string(200000, '{') + "\\b x" + std::string(200000, '}');
    EXPECT_EQ(convert(rich), "\x01R\x02" "B1\x04x");
}
