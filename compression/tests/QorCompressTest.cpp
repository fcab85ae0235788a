// The archive routines as the front-end and the communications library call them.
#include "FlushFailingDiskRun.h"
#include "NamedPipe.h"
#include "TestFolder.h"

#include "compression/CompressionErrors.h"
#include "compression/QorCompressVariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace compression;
using platform::Variant;
using testsupport::readFile;
using testsupport::TestFolder;
namespace fs = std::filesystem;

namespace {

Variant names(std::initializer_list<std::string> items)
{
    Variant v = Variant::array(0, static_cast<int>(items.size()) - 1, platform::varVariant);
    int i = 0;
    for (const std::string& item : items)
        v.put(i++, Variant(item));
    return v;
}

std::vector<std::string> texts(const Variant& v)
{
    std::vector<std::string> out;
    if (!v.isArray())
        return out;
    for (int i = v.lowBound(); i <= v.highBound(); ++i)
        out.push_back(v.get(i).toText());
    return out;
}

// Bytes that do not compress, the same every run.
std::string incompressible(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    return bytes;
}

// The road a submission takes: the front-end packs the header and the form, the library
// finds the header, expands it, adds the protocol record, and the front-end finds and
// expands that record.
TEST(QorCompress, TheCallersRoad)
{
    TestFolder folder;
    const auto header = folder.write("diskette/header.cfg", "[Cabecalho]\r\nTipo=1\r\n");
    // More than the pieces an entry is copied in when a file is added.
    const auto form = folder.write("diskette/FORM.TXT", incompressible(200000) + "fim");
    const std::string package = (folder.path() / "diskette/pacote.tir").string();

    Variant files = names({header.string(), form.string()});
    ASSERT_TRUE(CreateArchiveFromFilesChecked(files, package));
    EXPECT_EQ(texts(files), (std::vector<std::string>{"header.cfg", "FORM.TXT"}));
    EXPECT_EQ(texts(ListArchiveFiles(package)), (std::vector<std::string>{"header.cfg", "FORM.TXT"}));
    EXPECT_TRUE(ArchiveContainsFile(package, "header.cfg"));
    EXPECT_FALSE(ArchiveContainsFile(package, "protocolo.rec"));

    ExpandArchiveFiles(names({"header.cfg"}), package, (folder.path() / "work").string(), true);
    EXPECT_EQ(readFile(folder.path() / "work/header.cfg"), readFile(header));
    EXPECT_FALSE(fs::exists(folder.path() / "work/FORM.TXT"));

    const auto record = folder.write("work/protocolo.rec", "[Protocolo]\r\nNumero=123\r\n");
    EXPECT_TRUE(AddFilesToArchiveChecked(names({record.string()}), package));
    EXPECT_TRUE(ArchiveContainsFile(package, "protocolo.rec"));
    EXPECT_FALSE(ArchiveContainsFile(package, "Protocolo.rec"));
    EXPECT_EQ(texts(ListArchiveFiles(package)), (std::vector<std::string>{"protocolo.rec", "header.cfg", "FORM.TXT"}));

    ExpandArchiveFiles(names({"protocolo.rec", "FORM.TXT"}), package, (folder.path() / "back").string(), true);
    EXPECT_EQ(readFile(folder.path() / "back/protocolo.rec"), readFile(record));
    EXPECT_EQ(readFile(folder.path() / "back/FORM.TXT"), readFile(form));
}

TEST(QorCompress, AddingAnExistingNameReplacesItAndReportsFalse)
{
    TestFolder folder;
    const auto record = folder.write("protocolo.rec", "1");
    const std::string package = (folder.path() / "p.tir").string();
    Variant files = names({record.string()});
    ASSERT_TRUE(CreateArchiveFromFilesChecked(files, package));
    const auto other = folder.write("sub/Protocolo.rec", "22");
    EXPECT_FALSE(AddFilesToArchiveChecked(names({other.string()}), package));
    EXPECT_EQ(texts(ListArchiveFiles(package)), std::vector<std::string>{"Protocolo.rec"});
    // An archive of no entries, or none at all, is a failure too.
    EXPECT_FALSE(AddFilesToArchiveChecked(names({other.string()}), (folder.path() / "none.tir").string()));
}

TEST(QorCompress, MissingFilesAndEmptyLists)
{
    TestFolder folder;
    const std::string package = (folder.path() / "p.tir").string();
    Variant files = names({folder.write("a.txt", "a").string(), (folder.path() / "missing.txt").string()});
    EXPECT_FALSE(CreateArchiveFromFilesChecked(files, package));
    EXPECT_EQ(texts(ListArchiveFiles(package)), std::vector<std::string>{"a.txt"});

    // Nothing to expand: an unassigned list does nothing at all.
    EXPECT_NO_THROW(ExpandArchiveFiles(Variant(), package, (folder.path() / "out").string(), true));
    EXPECT_FALSE(fs::exists(folder.path() / "out"));

    const std::string empty = (folder.path() / "vazio.tir").string();
    EXPECT_TRUE(CreateArchiveFromFiles(Variant(), folder.path().string(), empty, true).isEmpty());
    EXPECT_EQ(fs::file_size(empty), 21u);
    EXPECT_TRUE(ListArchiveFiles(empty).isEmpty());
}

// A disk that reports a full disk only at the close, with room for this many bytes.
constexpr std::int64_t FailingDiskCapacity = 100000;

// Empties the disk and leaves `room` bytes of it free; false when the file taking the rest failed.
bool leaveRoom(const fs::path& disk, std::int64_t room)
{
    for (const auto& entry : fs::directory_iterator(disk))
        fs::remove(entry.path());
    std::ofstream ballast(disk / "lastro", std::ios::binary);
    ballast << std::string(static_cast<std::size_t>(FailingDiskCapacity - room), 'x');
    ballast.close();
    return static_cast<bool>(ballast);
}

std::vector<std::string> namesOn(const fs::path& disk)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(disk))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// On disks that take every write and find out at the close that they are full (network and FUSE
// disks): a package whose close failed is not written, and the package an addition would have
// replaced stays as it was.
TEST(QorCompress, APackageWhoseCloseFailsIsNotWritten)
{
    const std::string disk = testsupport::flushFailingDisk();
    if (disk.empty()) {
        TestFolder mounted;
        testsupport::expectRunOnFlushFailingDisk(mounted.path() / "disco", FailingDiskCapacity,
                                                 "QorCompress.APackageWhoseCloseFailsIsNotWritten");
        return;
    }
    TestFolder folder;
    const auto header = folder.write("header.cfg", "[Cabecalho]\r\nTipo=1\r\n");
    // The package is about as large as the form.
    const auto form = folder.write("FORM.TXT", incompressible(30000));
    const auto record = folder.write("protocolo.rec", "[Protocolo]\r\nNumero=123\r\n");
    const std::string written = (folder.path() / "pacote.tir").string();
    Variant files = names({header.string(), form.string()});
    ASSERT_TRUE(CreateArchiveFromFilesChecked(files, written));
    const std::string reference = readFile(written);
    const auto size = static_cast<std::int64_t>(reference.size());
    const std::string package = (fs::path(disk) / "pacote.tir").string();

    for (const bool fits : {false, true}) {
        const std::int64_t room = fits ? size : size - 1;
        SCOPED_TRACE("a package of " + std::to_string(size) + " bytes with " + std::to_string(room) + " bytes free");
        ASSERT_TRUE(leaveRoom(disk, room));
        files = names({header.string(), form.string()});
        EXPECT_EQ(CreateArchiveFromFilesChecked(files, package), fits);
        if (fits) {
            EXPECT_TRUE(readFile(package) == reference) << "the package differs from the one written elsewhere";
            continue;
        }
        EXPECT_LT(fs::file_size(package), reference.size()) << "the disk took the whole package";
        EXPECT_THROW(
            qor::CreateArchiveFromFiles({header.string(), form.string()}, folder.path().string(), package, true),
            EStreamError);
    }

    // An addition leaves the package untouched whichever close fails: the first one of the new
    // package (no room) or the one after its old entries were copied into it (half of it).
    for (const std::int64_t room : {std::int64_t{0}, size / 2}) {
        SCOPED_TRACE("an addition to a package of " + std::to_string(size) + " bytes with " + std::to_string(room)
                     + " bytes free");
        ASSERT_TRUE(leaveRoom(disk, size + room));
        files = names({header.string(), form.string()});
        ASSERT_TRUE(CreateArchiveFromFilesChecked(files, package));
        EXPECT_FALSE(AddFilesToArchiveChecked(names({record.string()}), package));
        const std::string kept = readFile(package);
        EXPECT_TRUE(kept == reference) << "the package changed: now " << kept.size() << " bytes";
        EXPECT_EQ(namesOn(disk), (std::vector<std::string>{"lastro", "pacote.tir"}));
    }
    // A new package made by an addition.
    ASSERT_TRUE(leaveRoom(disk, 0));
    const std::string added = (fs::path(disk) / "novo.tir").string();
    const std::vector<std::string> adding{record.string()};
    EXPECT_THROW(qor::AddFilesToArchive(&adding, folder.path().string(), added, true), EInsufficientDiskSpace);
    EXPECT_EQ(namesOn(disk), std::vector<std::string>{"lastro"});
}

TEST(QorCompress, SearchReportsEveryFailureInPortuguese)
{
    TestFolder folder;
    const auto notArchive = folder.write("x.tir", std::string(100, 'x'));
    for (const fs::path& path : {notArchive, folder.path() / "missing.tir"}) {
        try {
            ArchiveContainsFile(path.string(), "header.cfg");
            ADD_FAILURE();
        } catch (const EArchiveFormat& e) {
            EXPECT_STREQ(e.what(), "Formato de arquivo inválido.");
        }
    }
    EXPECT_THROW(ListArchiveFiles(notArchive.string()), EInvalidHeader);
}

TEST(QorCompress, ANamedPipeIsNoArchiveAndNeverWaitedOn)
{
    TestFolder folder;
    const testsupport::NamedPipe pipe(folder.path() / "FORM.bvx");
    ASSERT_TRUE(pipe.made());
    const std::string path = pipe.path().string();
    std::string searched;
    EXPECT_TRUE(pipe.returnsInTime([&] {
        try {
            ArchiveContainsFile(path, "header.cfg");
        } catch (const std::exception& e) {
            searched = e.what();
        }
    }));
    EXPECT_EQ(searched, "Formato de arquivo inválido.");
    bool added = true;
    EXPECT_TRUE(pipe.returnsInTime([&] {
        EXPECT_THROW(ListArchiveFiles(path), std::exception);
        EXPECT_THROW(ExpandArchiveFiles(names({"header.cfg"}), path, (folder.path() / "out").string(), true),
                     std::exception);
        added = AddFilesToArchiveChecked(names({folder.write("a.txt", "a").string()}), path);
    }));
    EXPECT_FALSE(added);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST(QorCompress, FlattenSplitsOnBothSeparatorsAndKeepsNamesInside)
{
    TqorCompress sink;
    sink.baseFolder = "/base";
    std::string path = "C:\\dados\\sub/header.cfg";
    sink.CheckFile(path, 0);
    EXPECT_EQ(path, "header.cfg");
    path = "..\\..\\etc/passwd";
    sink.CheckFile(path, 1);
    EXPECT_EQ(path, "/base/passwd");

    sink.flatten = false;
    sink.baseFolder = "/home/dados/";
    path = "/home/dados/a/b.txt";
    sink.CheckFile(path, 0);
    EXPECT_EQ(path, "/a/b.txt");
    std::string shown;
    sink.caption = [&](const std::string& name) { shown = name; };
    path = "a/b.txt";
    sink.CheckFile(path, 1);
    EXPECT_EQ(path, "/home/dados/a/b.txt");
    EXPECT_EQ(shown, "b.txt");
}

TEST(QorCompress, ProgressReachesTheSink)
{
    TestFolder folder;
    std::vector<int> seen;
    const std::string package = (folder.path() / "p.tir").string();
    qor::CreateArchiveFromFiles({folder.write("a.txt", std::string(30000, 'a')).string()}, folder.path().string(), package,
                                true, {}, [&](int p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
}

} // namespace
