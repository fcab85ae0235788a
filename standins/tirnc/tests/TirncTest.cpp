// The file-code stand-in, called by its exported name as the front-end calls it.
#include "platform/DynamicLibrary.h"

#include "TestFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using FileCode = void (*)(const char* path, char* code);

class Tirnc : public testing::Test {
protected:
    void SetUp() override
    {
        library_ = platform::loadLibrary(TIRNC_LIBRARY);
        fileCode_ = reinterpret_cast<FileCode>(platform::procedureAddress(library_, "@calc_crc32$qqspct1"));
        ASSERT_NE(fileCode_, nullptr);
    }
    void TearDown() override { platform::freeLibrary(library_); }

    // A 20-byte buffer with guard bytes after it that must stay untouched.
    std::string codeOf(const std::string& path)
    {
        std::vector<char> buffer(20 + 8, '#');
        fileCode_(path.c_str(), buffer.data());
        EXPECT_TRUE(std::all_of(buffer.begin() + 20, buffer.end(), [](char c) { return c == '#'; }));
        return std::string(buffer.data());
    }

    testsupport::TestFolder folder;

private:
    platform::LibraryHandle library_ = nullptr;
    FileCode fileCode_ = nullptr;
};

TEST_F(Tirnc, GivesTheCrc32AndSizeOfTheFile)
{
    EXPECT_EQ(codeOf(folder.write("nove.txt", "123456789").string()), "CBF43926-0000000009");
    EXPECT_EQ(codeOf(folder.write("vazio.txt", "").string()), "00000000-0000000000");
    const std::string big(200000, '\xA5');
    // Python's zlib.crc32 over the same 200000 bytes, as a second opinion.
    EXPECT_EQ(codeOf(folder.write("grande.bin", big).string()), "EF58C4DF-0000200000");
}

TEST_F(Tirnc, LeavesTheCodeEmptyForWhatCannotBeRead)
{
    EXPECT_EQ(codeOf((folder / "nada.txt").string()), "");
    EXPECT_EQ(codeOf(folder.path().string()), "");
}

} // namespace
