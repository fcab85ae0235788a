// The archive component: golden bytes, the five operations, events, failures and the mends
// against lost entries, impossible records, escaping names, bombs and a half-done replace.
#include "CodecTestSupport.h"
#include "FileSizeLimit.h"
#include "TestFolder.h"

#include "compression/Archiver.h"
#include "compression/CompressionErrors.h"
#include "compression/DosDateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <filesystem>
#include <map>
#include <memory>

using namespace compression;
using testsupport::readFile;
using testsupport::TestFolder;
namespace fs = std::filesystem;

namespace {

// A DOS date/time packed by hand. The high 16 bits hold the year offset, month and day (shifts 25,
// 21 and 16), and the low 16 bits hold hour, minute and seconds in two-second units (shifts 11, 5
// and 0). Tests set it on files and expect it back in records and in restored files.
constexpr std::int32_t SomeDosTime = static_cast<std::int32_t>((19u << 25 | 3u << 21 | 14u << 16) | (10u << 11 | 20u << 5 | 15u));

// Builds a little-endian field of width bytes, low byte first, and drops any bits above width. For
// example, le(0x0102, 2) gives "\x02\x01".
std::string le(std::uint32_t value, int width)
{
    std::string s;
    for (int i = 0; i < width; ++i)
        s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// Builds a 21-byte header: a 5-byte signature, the 3-byte id at offset 5, the 4-byte total at
// offset 8, the type byte at offset 12 (1 by default) and two zero fields at offsets 13 and 17.
// Tests read these offsets directly out of written archives.
std::string header(const std::string& id, std::uint32_t total, std::uint8_t type = 1)
{
    return std::string("ARCH\x1A", 5) + id + le(total, 4) + static_cast<char>(type) + le(0, 4) + le(0, 4);
}

// Builds one record: a 25-byte fixed part (name length 2, time 4, attribute 2, uncompressed size
// 4, coded size 4, method 1, checksum 4, zero 4), then the name, then the coded data. In a
// one-entry archive the name therefore starts at 21 + 25 = 46.
std::string entry(const std::string& name, const std::string& data, std::uint32_t uncompressed, int method,
                  std::uint32_t checksum, std::uint32_t compressed = 0xFFFFFFFF)
{
    // The value 0xFFFFFFFF means "use the data's real length". Any other value lets a test record
    // a coded size that disagrees with the bytes that follow.
    if (compressed == 0xFFFFFFFF)
        compressed = static_cast<std::uint32_t>(data.size());
    return le(static_cast<std::uint32_t>(name.size()), 2) + le(static_cast<std::uint32_t>(SomeDosTime), 4) + le(0x20, 2) +
           le(uncompressed, 4) + le(compressed, 4) + static_cast<char>(method) + le(checksum, 4) + le(0, 4) + name + data;
}

std::string storedEntry(const std::string& name, const std::string& data)
{
    // A method 0 record whose checksum is the byte sum of its data, which an expander must accept
    // as it stands.
    return entry(name, data, static_cast<std::uint32_t>(data.size()), 0, codectest::byteSum(data));
}

// Collects what an expansion writes, in memory.
struct MemorySink {
    // Holds the output for each entry name. A second output under the same name replaces the
    // first.
    std::map<std::string, std::shared_ptr<MemoryStream>> files;

    void attach(TArchiver& archiver)
    {
        // The archiver gets a unique_ptr it may destroy, so it receives a forwarding Ref while the
        // map keeps its own shared reference, and the written bytes stay readable afterwards.
        // Because the lambda captures this, the sink must outlive the archiver's use of it.
        archiver.CreateOutput = [this](const std::string& name) {
            auto stream = std::make_shared<MemoryStream>();
            files[name] = stream;
            struct Ref : Stream {
                std::shared_ptr<MemoryStream> s;
                std::size_t read(void* b, std::size_t n) override { return s->read(b, n); }
                void write(const void* b, std::size_t n) override { s->write(b, n); }
                std::int64_t position() const override { return s->position(); }
                void seek(std::int64_t p) override { s->seek(p); }
                std::int64_t size() const override { return s->size(); }
            };
            auto ref = std::make_unique<Ref>();
            ref->s = stream;
            return std::unique_ptr<Stream>(std::move(ref));
        };
    }
};

std::vector<std::string> expandAll(const std::string& archive, MemorySink& sink, TArchiver& archiver)
{
    sink.attach(archiver);
    MemoryStream stream(archive);
    std::vector<std::string> names;
    std::vector<ListedEntry> listed;
    // The whole archive is scanned first, so a scan error throws before ExpandStreamToFiles is
    // reached and before any output is created. The listed entries are not otherwise used.
    archiver.ScanCompressedStream(stream, listed);
    // Scanning has moved the stream, so it is rewound before expanding.
    stream.seek(0);
    archiver.ExpandStreamToFiles(stream, nullptr);
    // The names come from a std::map and are therefore in sorted order, not archive order. Every
    // expected list below happens to be in both orders.
    for (const auto& [name, data] : sink.files)
        names.push_back(name);
    return names;
}

TEST(ArchiverFormat, OneStoredEntryIsWrittenByteForByte)
{
    TestFolder folder;
    const auto file = folder.write("a.txt", "abc");
    ASSERT_TRUE(setFileDosDateTime(file.string(), SomeDosTime));
    TArchiver archiver;
    std::vector<std::string> list{file.string()};
    MemoryStream stream;
    // Keeps only the file name, so the record stores "a.txt" and the caller's list is rewritten to
    // that name.
    archiver.OnCheckFile = [](std::string& path, TCProcessMode) { path = fs::path(path).filename().string(); };
    archiver.CompressFilesToStream(stream, list, "NON");
    // The header total 3 is the uncompressed size. The checksum is the byte sum 97 + 98 + 99 =
    // 294.
    EXPECT_EQ(stream.bytes(), header("NON", 3) + entry("a.txt", "abc", 3, 0, 'a' + 'b' + 'c'));
    EXPECT_EQ(list, std::vector<std::string>{"a.txt"});
}

TEST(ArchiverFormat, NamesAreWindows1252OnDisk)
{
    TestFolder folder;
    std::vector<std::string> list{folder.write("ação.txt", "x").string()};
    TArchiver archiver;
    // The names are made relative to this folder, as the rewritten lists in the other tests show.
    archiver.SetTargetPath(folder.path().string());
    MemoryStream stream;
    archiver.CompressFilesToStream(stream, list, "NON");
    // The name starts at 46. "ação.txt" takes 10 bytes in UTF-8 but 8 on disk, with ç and ã each a
    // single byte.
    EXPECT_EQ(stream.bytes().substr(21 + 25, 8), "a\xE7\xE3o.txt");
    stream.seek(0);
    std::vector<ListedEntry> listed;
    archiver.ScanCompressedStream(stream, listed);
    ASSERT_EQ(listed.size(), 1u);
    // The scan converts the stored name back to UTF-8.
    EXPECT_EQ(listed[0].name, "ação.txt");
}

TEST(ArchiverFormat, EmptyListAndEmptyFile)
{
    TArchiver archiver;
    std::vector<std::string> none;
    MemoryStream empty;
    archiver.CompressFilesToStream(empty, none, "LH5");
    // An empty list writes only the 21-byte header, with total 0.
    EXPECT_EQ(empty.bytes(), header("LH5", 0));
    std::vector<ListedEntry> listed;
    empty.seek(0);
    archiver.ScanCompressedStream(empty, listed);
    EXPECT_TRUE(listed.empty());

    TestFolder folder;
    const auto file = folder.write("zero.bin", "");
    ASSERT_TRUE(setFileDosDateTime(file.string(), SomeDosTime));
    std::vector<std::string> list{file.string()};
    archiver.SetTargetPath(folder.path().string());
    MemoryStream stream;
    archiver.CompressFilesToStream(stream, list, "LH5");
    // A zero-byte file under LH5 records method 4 with sizes and checksum all 0, and the
    // percentage for no input is 100.
    EXPECT_EQ(stream.bytes(), header("LH5", 0) + entry("zero.bin", "", 0, 4, 0));
    EXPECT_EQ(archiver.CompressionPercentage(), 100);
}

TEST(ArchiverFormat, DataThatWouldGrowIsStoredUnderTheRequestedId)
{
    TestFolder folder;
    const std::string data = codectest::randomBytes(5000);
    std::vector<std::string> list{folder.write("r.bin", data).string()};
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    MemoryStream stream;
    // Random bytes do not shrink, so the header keeps the requested id while the entry falls back
    // to method 0 with all 5000 bytes stored, starting at 21, right after the header.
    archiver.CompressFilesToStream(stream, list, "LH5");
    stream.seek(0);
    std::vector<ListedEntry> listed;
    archiver.ScanCompressedStream(stream, listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(stream.bytes().substr(5, 3), "LH5");
    EXPECT_EQ(listed[0].info.method, 0);
    EXPECT_EQ(listed[0].info.compressedSize, 5000);
    EXPECT_EQ(listed[0].info.position, 21);
}

TEST(ArchiverFormat, EveryMethodRoundTripsThroughFiles)
{
    // Uses one archive per method, each also holding an empty file.
    for (const char* method : {"NON", "RLE", "LZH", "LH5"}) {
        TestFolder folder;
        const std::string text = codectest::text(30000);
        std::vector<std::string> list{folder.write("in/texto.txt", text).string(),
                                      folder.write("in/vazio.txt", "").string()};
        ASSERT_TRUE(setFileDosDateTime(list[0], SomeDosTime));
        TArchiver archiver;
        archiver.SetTargetPath((folder.path() / "in").string());
        archiver.CompressFiles((folder.path() / "pacote.arc").string(), list, method);
        EXPECT_EQ(list, (std::vector<std::string>{"texto.txt", "vazio.txt"}));

        TArchiver expander;
        expander.SetTargetPath((folder.path() / "out").string());
        expander.MakeDirectories = true;
        FileStream archive((folder.path() / "pacote.arc").string(), FileStream::OpenRead);
        // TEXTO.TXT is given in upper case, yet both entries must be written and texto.txt
        // restored with its date, so the match against this list ignores case.
        std::vector<std::string> written{"TEXTO.TXT", "vazio.txt"};
        expander.ExpandStreamToFiles(archive, &written);
        EXPECT_EQ(written.size(), 2u) << method;
        EXPECT_EQ(readFile(folder.path() / "out/texto.txt"), text) << method;
        EXPECT_TRUE(fs::exists(folder.path() / "out/vazio.txt")) << method;
        EXPECT_EQ(fileDosDateTime((folder.path() / "out/texto.txt").string()), SomeDosTime) << method;
    }
}

TEST(ArchiverHeader, BadHeadersRaiseTheirExceptions)
{
    TArchiver archiver;
    struct Row {
        std::string bytes;
        std::string message;
    } rows[] = {
        {"ARCX\x1A" + header("LH5", 0).substr(5) + storedEntry("a", "1"), "Can't recognize compressed file header"},
        {header("LH5", 1, 2) + storedEntry("a", "1"), "Archive type must be caMulti"},
        {header("lh5", 1) + storedEntry("a", "1"), "Unrecognized compression method: \"lh5\" in header"},
    };
    // Each row damages one header field (the signature, the type byte set to 2, the id's case).
    // Each must throw its own message and list nothing.
    for (const Row& row : rows) {
        MemoryStream stream(row.bytes);
        std::vector<ListedEntry> listed;
        try {
            archiver.ScanCompressedStream(stream, listed);
            ADD_FAILURE() << row.message;
        } catch (const ECompressionError& e) {
            EXPECT_EQ(std::string(e.what()), row.message);
        }
        EXPECT_TRUE(listed.empty());
    }
    bool asked = false;
    // Accepting an unknown id in OnRecognize maps it to method 3, while the built-in LZH maps to
    // 2.
    archiver.OnRecognize = [&](const std::string& id, bool& recognized) {
        asked = id == "XYZ";
        recognized = true;
    };
    EXPECT_EQ(archiver.MethodFromCompressID("XYZ"), 3);
    EXPECT_TRUE(asked);
    EXPECT_EQ(archiver.MethodFromCompressID("LZH"), 2);
}

TEST(ArchiverHeader, ExceptionMessages)
{
    EXPECT_STREQ(EInvalidKey().what(), "File locked -- valid key required");
    EXPECT_STREQ(EBadChecksum().what(), "Bad checksum during expansion -- data may be invalid");
    EXPECT_STREQ(EUnableToCompress().what(), "Could not compress data, will store instead");
    EXPECT_STREQ(ELZHBadDecodeTable().what(), "Bad decode table in archive!");
}

TEST(ArchiverExpand, ZeroByteEntriesAreNeverLost)
{
    const struct {
        const char* what;
        std::string archive;
        std::vector<std::string> written;
    } rows[] = {
        {"last one empty", header("NON", 2) + storedEntry("a", "xy") + storedEntry("b", ""), {"a", "b"}},
        {"all empty", header("NON", 0) + storedEntry("a", "") + storedEntry("b", ""), {"a", "b"}},
        {"empty around data", header("NON", 2) + storedEntry("a", "") + storedEntry("b", "xy") + storedEntry("c", ""),
         {"a", "b", "c"}},
    };
    // The total counts data bytes only, so reaching it must not drop the empty entries that
    // remain. In the first row the total of 2 is reached after a, yet b is still written, and with
    // total 0 both empty entries are written.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TArchiver archiver;
        MemorySink sink;
        EXPECT_EQ(expandAll(row.archive, sink, archiver), row.written);
    }
}

TEST(ArchiverExpand, StopsAtTheHeaderTotalForEntriesWithData)
{
    TArchiver archiver;
    MemorySink sink;
    // The total of 2 is reached after a, so b, which carries data, is not expanded.
    const auto names = expandAll(header("NON", 2) + storedEntry("a", "xy") + storedEntry("b", "zz"), sink, archiver);
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    // Listing ignores the total.
    MemoryStream stream(header("NON", 2) + storedEntry("a", "xy") + storedEntry("b", "zz"));
    std::vector<ListedEntry> listed;
    archiver.ScanCompressedStream(stream, listed);
    EXPECT_EQ(listed.size(), 2u);
}

TEST(ArchiverExpand, ImpossibleRecordsAreInvalidHeaders)
{
    const std::string good = storedEntry("a", "xy");
    std::string negativeName = good;
    // Overwrites the 2-byte name length with 0xFFFF, which is negative when read as a signed
    // 16-bit value.
    negativeName[0] = '\xFF';
    negativeName[1] = '\xFF';
    const std::string rows[] = {
        header("NON", 10) + negativeName,
        header("NON", 10) + entry("a", "xy", 0xFFFFFFF0, 0, 0),                 // negative size
        header("NON", 10) + entry("a", "xy", 2, 0, 'x' + 'y', 0x80000000),      // negative coded size
        header("NON", 10) + entry("a", "xy", 2, 0, 'x' + 'y', 1000),            // coded data past the end
        header("NON", 10) + entry("", "xy", 2, 0, 'x' + 'y'),                   // no name
    };
    for (const std::string& archive : rows) {
        TArchiver archiver;
        MemorySink sink;
        // Each impossible record must raise EInvalidHeader before any output exists.
        EXPECT_THROW(expandAll(archive, sink, archiver), EInvalidHeader);
        EXPECT_TRUE(sink.files.empty());
    }
    // A record cut short is a normal end.
    TArchiver archiver;
    MemorySink sink;
    // The second record has only 20 of its 25 fixed bytes, which ends the archive normally after
    // one entry.
    EXPECT_EQ(expandAll(header("NON", 4) + good + good.substr(0, 20), sink, archiver).size(), 1u);
}

TEST(ArchiverExpand, NamesNeverLeaveTheTargetFolder)
{
    TestFolder folder;
    const auto target = folder.path() / "alvo";
    // Leading separators and the drive prefix are stripped, and both separator kinds make folders,
    // so the first four entries land inside alvo. Then ..\fora throws, and nothing appears beside
    // the target.
    const std::string archive = header("NON", 12) + storedEntry("\\abs\\y", "1") + storedEntry("/abs/z", "2") +
                                storedEntry("C:\\w", "3") + storedEntry("d\\e/f", "4") + storedEntry("..\\fora", "5");
    TArchiver archiver;
    archiver.SetTargetPath(target.string());
    archiver.MakeDirectories = true;
    MemoryStream stream(archive);
    EXPECT_THROW(archiver.ExpandStreamToFiles(stream, nullptr), EUnsafeEntryName);
    EXPECT_EQ(readFile(target / "abs/y"), "1");
    EXPECT_EQ(readFile(target / "abs/z"), "2");
    EXPECT_EQ(readFile(target / "w"), "3");
    EXPECT_EQ(readFile(target / "d/e/f"), "4");
    EXPECT_FALSE(fs::exists(folder.path() / "fora"));
    // Each of these names climbs out through .. or names the root itself.
    for (const char* name : {"a/../../b", "..", "x\\..\\..\\y", "/"}) {
        MemoryStream one(header("NON", 1) + storedEntry(name, "1"));
        EXPECT_THROW(archiver.ExpandStreamToFiles(one, nullptr), EUnsafeEntryName) << name;
    }
}

TEST(ArchiverExpand, CraftedSizesCannotWriteMoreThanRecordedOrPassTheCap)
{
    // Coded data longer than the recorded size.
    for (int method : {0, 1, 4}) {
        const std::string data = std::string(5000, 'k');
        const std::string coded = method == 0 ? data : codectest::encode(method, data).bytes;
        TArchiver archiver;
        MemorySink sink;
        EXPECT_THROW(expandAll(header("NON", 10) + entry("a", coded, 10, method, 0), sink, archiver), ECompressionError);
        ASSERT_EQ(sink.files.size(), 1u);
        EXPECT_LE(sink.files.begin()->second->size(), 10);
    }
    // A small archive that claims to expand far beyond the cap.
    const std::string bomb = codectest::encode(4, std::string(1 << 20, 'b')).bytes;
    TArchiver archiver;
    archiver.MaxExpandSize = 4 << 20;
    std::string archive = header("NON", 8 << 20);
    for (int i = 0; i < 8; ++i)
        archive += entry("b" + std::to_string(i), bomb, 1 << 20, 4, (1u << 20) * 'b');
    MemorySink sink;
    EXPECT_THROW(expandAll(archive, sink, archiver), EExpandLimit);
    EXPECT_EQ(sink.files.size(), 4u);
}

TEST(ArchiverExpand, ChecksumAndKeyFailures)
{
    TArchiver archiver;
    MemorySink sink;
    // The recorded checksum 5 differs from 120 + 121 = 241.
    EXPECT_THROW(expandAll(header("NON", 2) + entry("a", "xy", 2, 0, 5), sink, archiver), EBadChecksum);
    // A stored entry with checksum 0 passes.
    MemorySink sink2;
    EXPECT_NO_THROW(expandAll(header("NON", 2) + entry("a", "xy", 2, 0, 0), sink2, archiver));

    TestFolder folder;
    std::vector<std::string> list{folder.write("k.txt", codectest::text(3000)).string()};
    TArchiver locker;
    // Packing with Key 77 sets the header field at offset 17 to 2.
    locker.Key = 77;
    locker.SetTargetPath(folder.path().string());
    MemoryStream locked;
    locker.CompressFilesToStream(locked, list, "LH5");
    EXPECT_EQ(locked.bytes().substr(17, 4), le(2, 4));

    TArchiver noKey;
    noKey.SetTargetPath((folder.path() / "out").string());
    noKey.MakeDirectories = true;
    locked.seek(0);
    // Without the key, expansion throws EInvalidKey and writes no file.
    EXPECT_THROW(noKey.ExpandStreamToFiles(locked, nullptr), EInvalidKey);
    EXPECT_FALSE(fs::exists(folder.path() / "out/k.txt"));

    TArchiver withKey;
    withKey.Key = 77;
    withKey.SetTargetPath((folder.path() / "out").string());
    locked.seek(0);
    withKey.ExpandStreamToFiles(locked, nullptr);
    EXPECT_EQ(readFile(folder.path() / "out/k.txt"), codectest::text(3000));
}

TEST(ArchiverExpand, AnEntryOfAMethodNoCodecServesIsJudgedByItsSizeAndChecksum)
{
    struct Row {
        std::string entry;
        const char* failure; // null: expands to an empty file
    } rows[] = {
        {entry("a", "xyz", 3, 7, codectest::byteSum("xyz")), "Compressed data is truncated or damaged"},
        {entry("a", "", 0, 9, 0), nullptr},
        {entry("a", "", 0, 200, 5), "Bad checksum"},
    };
    // Methods 7, 9 and 200 have no codec. An entry with data fails as damaged, an empty one with
    // checksum 0 passes, and an empty one with checksum 5 fails the checksum. Every row still
    // leaves an empty output named a.
    for (const Row& row : rows) {
        TArchiver archiver;
        MemorySink sink;
        try {
            expandAll(header("NON", 3) + row.entry, sink, archiver);
            EXPECT_FALSE(row.failure);
        } catch (const ECompressionError& e) {
            EXPECT_TRUE(row.failure && std::string(e.what()).starts_with(row.failure)) << e.what();
        }
        ASSERT_EQ(sink.files.count("a"), 1u);
        EXPECT_EQ(sink.files["a"]->size(), 0);
    }
}

TEST(ArchiverEvents, CheckFileSkipsAndStops)
{
    TestFolder folder;
    std::vector<std::string> list{folder.write("a", "1").string(), folder.write("b", "2").string(),
                                  folder.write("c", "3").string(), (folder.path() / "missing").string()};
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    // Clearing the path skips b. The missing file is dropped from the list as well while
    // ExceptionOnFileError is not set.
    archiver.OnCheckFile = [](std::string& path, TCProcessMode) {
        if (path == "b")
            path.clear();
    };
    MemoryStream stream;
    archiver.CompressFilesToStream(stream, list, "LH5");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "c"}));

    // During expansion, replacing c's path with "*" keeps c from being written, and only one name
    // remains in written.
    archiver.OnCheckFile = [](std::string& path, TCProcessMode mode) {
        if (mode == cmExpand && path.ends_with("c"))
            path = "*";
    };
    archiver.SetTargetPath((folder.path() / "out").string());
    archiver.MakeDirectories = true;
    stream.seek(0);
    std::vector<std::string> written{"a", "c"};
    archiver.ExpandStreamToFiles(stream, &written);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_TRUE(fs::exists(folder.path() / "out/a"));
    EXPECT_FALSE(fs::exists(folder.path() / "out/c"));

    // With ExceptionOnFileError set, the missing file raises EFileOpenError both into a stream and
    // into an archive file, and no p.arc remains.
    archiver.ExceptionOnFileError = true;
    archiver.OnCheckFile = nullptr;
    std::vector<std::string> missing{(folder.path() / "missing").string()};
    MemoryStream other;
    EXPECT_THROW(archiver.CompressFilesToStream(other, missing, "LH5"), EFileOpenError);
    // Into an archive file, the open error still propagates as it is and no archive is left.
    EXPECT_THROW(archiver.CompressFiles((folder.path() / "p.arc").string(), missing, "LH5"), EFileOpenError);
    EXPECT_FALSE(fs::exists(folder.path() / "p.arc"));
}

TEST(ArchiverEvents, CustomMethodCodesThroughTheEvents)
{
    TestFolder folder;
    std::vector<std::string> list{folder.write("c.txt", "abcdef").string()};
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    // The custom coder writes the bytes reversed and renames the method in the header.
    archiver.OnCompress = [](Stream& dest, Stream& source, std::string& id, std::int32_t& size, std::int32_t& sum) {
        std::string data(static_cast<std::size_t>(source.remaining()), '\0');
        source.read(data.data(), data.size());
        sum = static_cast<std::int32_t>(codectest::byteSum(data));
        std::reverse(data.begin(), data.end());
        dest.write(data.data(), data.size());
        size = static_cast<std::int32_t>(data.size());
        id = "REV";
    };
    MemoryStream stream;
    archiver.CompressFilesToStream(stream, list, "CUS");
    EXPECT_EQ(stream.bytes().substr(5, 3), "REV");
    EXPECT_EQ(stream.bytes().substr(21 + 25 + 5), "fedcba");

    TArchiver reader;
    std::string seenId;
    // Accepts REV only. OnExpand reverses the data back and reports the sum of the restored bytes,
    // so it matches the recorded checksum.
    reader.OnRecognize = [](const std::string& id, bool& recognized) { recognized = id == "REV"; };
    reader.OnExpand = [&](Stream& dest, Stream& source, std::int32_t sourceSize, std::int32_t, const std::string& id,
                          std::int32_t& sum) {
        seenId = id;
        std::string data(static_cast<std::size_t>(sourceSize), '\0');
        source.read(data.data(), data.size());
        std::reverse(data.begin(), data.end());
        sum = static_cast<std::int32_t>(codectest::byteSum(data));
        dest.write(data.data(), data.size());
    };
    MemorySink sink;
    expandAll(stream.bytes(), sink, reader);
    EXPECT_EQ(seenId, "REV");
    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files.begin()->second->bytes(), "abcdef");
}

TEST(ArchiverAdd, AFullDiskLeavesTheOldArchiveAndNoTemporaryFile)
{
    TestFolder folder;
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    std::vector<std::string> first{folder.write("header.cfg", "h").string()};
    const std::string archive = (folder.path() / "pacote.arc").string();
    archiver.CompressFiles(archive, first, "LH5");
    const std::string before = readFile(archive);
    // The disk fills up while the temporary archive is written: no file may grow past 20000
    // bytes, and the new entry's data cannot be coded into fewer.
    std::string noise(50000, '\0');
    // The top byte of a linear congruential sequence fills the noise, so 50000 bytes cannot be
    // coded below the 20000-byte limit.
    std::uint32_t state = 12345;
    for (char& c : noise)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    std::string file = folder.write("protocolo.rec", noise).string();
    {
        // The limit lasts only for this block, so reading the archive afterwards is not affected.
        const testsupport::FileSizeLimit full(20000);
        try {
            archiver.CompressFile(archive, file, "LH5");
            ADD_FAILURE();
        } catch (const EInsufficientDiskSpace& e) {
            EXPECT_STREQ(e.what(), "Disk protected or full during compression");
        }
    }
    EXPECT_EQ(readFile(archive), before);
    // symlink_status examines the temporary name itself, so even a dangling link left there would
    // count.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "pacote.$$$")));
}

TEST(ArchiverAdd, AnArchiveThatCannotBeCreatedIsAProtectedDisk)
{
    TestFolder folder;
    std::vector<std::string> list{folder.write("a.txt", "a").string()};
    try {
        // The archive's folder does not exist, and the expected exception is
        // EInsufficientDiskSpace rather than a file open error.
        TArchiver().CompressFiles((folder.path() / "missing/pacote.arc").string(), list, "LH5");
        ADD_FAILURE();
    } catch (const EInsufficientDiskSpace& e) {
        EXPECT_STREQ(e.what(), "Disk protected or full during compression");
    }
}

TEST(ArchiverAdd, NewEntriesComeFirstAndReplaceSameNamesInAnyCase)
{
    TestFolder folder;
    const std::string archive = (folder.path() / "pacote.arc").string();
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    std::vector<std::string> first{folder.write("header.cfg", "h").string(), folder.write("protocolo.rec", "old").string()};
    archiver.CompressFiles(archive, first, "LH5");
    std::string added = folder.write("Protocolo.rec", "new").string();
    // The new name differs from protocolo.rec only in case, yet it replaces that entry, and the
    // caller's string becomes the stored name.
    archiver.CompressFile(archive, added, "LH5");
    EXPECT_EQ(added, "Protocolo.rec");
    std::vector<ListedEntry> listed;
    archiver.ScanCompressedFile(archive, listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Protocolo.rec");
    EXPECT_EQ(listed[1].name, "header.cfg");
    EXPECT_FALSE(fs::exists(folder.path() / "pacote.$$$"));
    // The total at offset 8 is 3 for "new" plus 1 for "h", so the replaced entry's 3 bytes no
    // longer count.
    EXPECT_EQ(readFile(archive).substr(8, 4), le(4, 4)); // totals of "new" and "h"
}

TEST(ArchiverAdd, AFailedReplaceLeavesTheOldArchiveAndNoTemporaryFile)
{
    TestFolder folder;
    // An old archive whose second entry is damaged: copying it fails half-way.
    const std::string old = header("LH5", 4) + storedEntry("a", "1") + entry("b", "23", 3, 0, 0, 50);
    const auto archive = folder.write("pacote.arc", old);
    TArchiver archiver;
    archiver.SetTargetPath(folder.path().string());
    std::string file = folder.write("novo.txt", "n").string();
    // Copying the old entries throws partway through the new archive. The original must stay byte
    // for byte, and the temporary must be gone.
    EXPECT_THROW(archiver.CompressFile(archive.string(), file, "LH5"), EInvalidHeader);
    EXPECT_EQ(readFile(archive), old);
    EXPECT_FALSE(fs::exists(folder.path() / "pacote.$$$"));
}

} // namespace

TEST(ArchiverDates, AnEntryDateIsRightWhileAnotherThreadReadsTheClock)
{
    // A host thread (the stand-in server's log, say) converting other times all along must
    // never change the date the packing reads for a file.
    TestFolder folder;
    const fs::path file = folder.write("texto.txt", "x");
    ASSERT_TRUE(setFileDosDateTime(file.string(), SomeDosTime));
    std::atomic<bool> done{false};
    // std::localtime fills one buffer shared by the whole process, so this thread keeps
    // overwriting it with another time while the main thread reads the file's date.
    std::thread host([&done] {
        const std::time_t other = 1900000000; // 2030, another year, month, day and hour
        // A relaxed load is enough here, because the flag only ends the loop and join orders
        // everything after it.
        while (!done.load(std::memory_order_relaxed)) {
            const std::tm* local = std::localtime(&other);
            // volatile keeps the result in use, so the call is not optimized away.
            volatile int year = local ? local->tm_year : 0;
            (void)year;
        }
    });
    int wrong = 0, runs = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Runs up to 200000 conversions or two seconds, whichever ends first, and every one must
    // return the value set on the file.
    for (; runs < 200000 && std::chrono::steady_clock::now() < deadline; ++runs)
        if (fileDosDateTime(file.string()) != SomeDosTime)
            ++wrong;
    done = true;
    host.join();
    EXPECT_EQ(wrong, 0) << "of " << runs << " conversions";
}
