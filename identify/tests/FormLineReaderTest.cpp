// Line reads of form files in binary and text mode, at the 1023-character limit and across chunks.
#include "identify/FormLineReader.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using identify::FormLineReader;

namespace {

std::vector<std::string> readAll(const std::string& bytes, FormLineReader::Mode mode)
{
    testsupport::TestFolder folder;
    FormLineReader reader(folder.write("form.txt", bytes).string(), mode);
    EXPECT_TRUE(reader.isOpen());
    std::vector<std::string> reads;
    std::string_view line;
    while (reader.readLine(line))
        reads.emplace_back(line);
    return reads;
}

using Reads = std::vector<std::string>;

TEST(FormLineReader, BinaryModeKeepsCarriageReturns)
{
    EXPECT_EQ(readAll("um\r\ndois\r\ntres", FormLineReader::Mode::Binary), (Reads{"um\r\n", "dois\r\n", "tres"}));
}

TEST(FormLineReader, TextModeTurnsCrLfIntoLfAndKeepsALoneCr)
{
    EXPECT_EQ(readAll("um\r\ndois\rx\n\r\r\ntres\r", FormLineReader::Mode::Text),
              (Reads{"um\n", "dois\rx\n", "\r\n", "tres\r"}));
}

TEST(FormLineReader, SplitsAt1023CharactersAfterTranslation)
{
    const std::string a1022(1022, 'a'), b1023(1023, 'b'), c1030(1030, 'c');
    EXPECT_EQ(readAll(a1022 + "\r\n" + b1023 + "\r\n" + c1030 + "\r\n", FormLineReader::Mode::Text),
              (Reads{a1022 + "\n", b1023, "\n", std::string(1023, 'c'), "ccccccc\n"}));
    EXPECT_EQ(readAll(a1022 + "\r\n", FormLineReader::Mode::Binary), (Reads{a1022 + "\r", "\n"}));
}

TEST(FormLineReader, JoinsACrLfSplitAcrossReadChunks)
{
    // The file is read in 64 KiB chunks: the CR is the last byte of the first one.
    std::string filler;
    for (int i = 0; i < 655; ++i)
        filler += std::string(99, 'x') + "\n";
    filler += std::string(35, 'y');
    ASSERT_EQ(filler.size(), (1u << 16) - 1);
    for (const auto& [tail, last] : {std::pair{"\r\nfim\r\n", "fim\n"}, {"\rz\n", ""}}) {
        const Reads reads = readAll(filler + tail, FormLineReader::Mode::Text);
        ASSERT_GE(reads.size(), 656u);
        if (*last) {
            EXPECT_EQ(reads[655], std::string(35, 'y') + "\n");
            EXPECT_EQ(reads[656], last);
        } else {
            EXPECT_EQ(reads[655], std::string(35, 'y') + "\rz\n");
        }
    }
}

TEST(FormLineReader, EndsALineAtANulByteAsCTextDoes)
{
    EXPECT_EQ(readAll(std::string("ab\0cd\nef\n", 9), FormLineReader::Mode::Binary), (Reads{"ab", "ef\n"}));
}

// Each read can still be looked at after the next one, also when the next one made the reader
// read more of the file; each also comes without its line end (up to its first CR or LF).
TEST(FormLineReader, ThePreviousReadAndEachTextStayAtHand)
{
    std::string bytes;
    for (int i = 0; bytes.size() < (3u << 16); ++i)
        bytes += std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + (i % 5 ? "\r\n" : "\rz\n");
    testsupport::TestFolder folder;
    FormLineReader reader(folder.write("form.txt", bytes).string(), FormLineReader::Mode::Text);
    std::string_view line;
    std::string before;
    int reads = 0;
    while (reader.readLine(line)) {
        ASSERT_EQ(reader.previous(), before) << "read " << reads;
        const std::size_t textEnd = std::min(line.find('\r'), line.find('\n'));
        EXPECT_EQ(reader.text(), line.substr(0, textEnd));
        before.assign(line);
        ++reads;
    }
    EXPECT_GT(reads, 1000);
}

TEST(FormLineReader, CannotOpenMissingFilesOrFolders)
{
    testsupport::TestFolder folder;
    EXPECT_FALSE(FormLineReader((folder / "nada").string(), FormLineReader::Mode::Text).isOpen());
    EXPECT_FALSE(FormLineReader(folder.path().string(), FormLineReader::Mode::Text).isOpen());
    EXPECT_FALSE(FormLineReader("", FormLineReader::Mode::Text).isOpen());
}

} // namespace
