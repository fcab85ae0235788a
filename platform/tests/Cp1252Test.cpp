// The Windows-1252 codec against hand-picked characters and against iconv.
#include "platform/Cp1252.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

TEST(Cp1252, EncodesTable)
{
    // Each row pairs UTF-8 input with the expected Windows-1252 bytes: unmappable characters
    // become one '?' each, and malformed sequences one '?' per byte, as the overlong and surrogate
    // rows show.
    struct Row {
        const char* utf8;
        const char* bytes;
    } rows[] = {
        {"abc", "abc"},
        {"ação", "a\xE7\xE3o"},
        {"Memória", "Mem\xF3ria"},
        {"€", "\x80"},
        {"Ÿ", "\x9F"},
        {"“x”", "\x93x\x94"},
        {"\xC2\xA0", "\xA0"},
        {"中文", "??"},
        {"😀", "?"},
        {"a\xC3", "a?"},             // cut sequence
        {"\xC0\xAF", "??"},          // overlong form
        {"\xED\xA0\x80", "???"},     // surrogate
    };
    for (const Row& row : rows)
        EXPECT_EQ(utf8ToCp1252(row.utf8), row.bytes) << row.utf8;
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    // All 256 byte values, including those Windows-1252 leaves undefined, must come back unchanged
    // after decoding and encoding.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, DecodesAsIconvDoes)
{
    std::string defined;
    // Leaves out byte 0 and 0x81, 0x8D, 0x8F, 0x90 and 0x9D, so only the remaining bytes are
    // compared against iconv's output.
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            defined += static_cast<char>(b);
    testsupport::TestFolder folder;
    const auto input = folder.write("in.txt", defined);
    // The path is wrapped in single quotes so the shell passes it as one argument.
    const std::string command = "iconv -f CP1252 -t UTF-8 '" + input.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string expected;
    char buffer[4096];
    // Reads iconv's output in chunks until fread returns 0.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        expected.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << "iconv is part of the C library and should be present";
    EXPECT_EQ(cp1252ToUtf8(defined), expected);
}

} // namespace
