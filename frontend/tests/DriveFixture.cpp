// The drive-step fixture: folders, library links and the drive table.
#include "DriveFixture.h"

#include "compression/QorCompress.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace frontend::testing {

// A library as the build produced it, in the folder TIRN_BIN_DIR names.
fs::path DriveFixture::builtLibrary(const std::string& file)
{
    return fs::path(qEnvironmentVariable("TIRN_BIN_DIR").toStdString()) / file;
}

// The folder strings end in "/", so file names are appended directly: root/program/ holds
// Trabalho/, and the diskette sits beside them under root.
DriveFixture::DriveFixture()
    : programFolder((root / "program").string() + "/")
    , workFolder(programFolder + "Trabalho/")
    , diskette(root / "diskette")
{
    fs::create_directories(workFolder);
    fs::create_directories(diskette);
    // The libraries must be in the program folder before the client and the code library below
    // load them.
    restoreLibraries();
    useDiskette(diskette);
    // The fake client logs its calls under root. Clearing its results means no script from an
    // earlier test applies.
    qputenv("FAKE_MIRRANT_LOG", QByteArray((root / "client-calls.log").c_str()));
    qunsetenv("FAKE_MIRRANT_RESULTS");
    client = std::make_unique<MirrantClientDynamicInclude>(programFolder);
    codeLibrary = std::make_unique<FileCodeLibrary>();
    EXPECT_TRUE(codeLibrary->load(programFolder));
}

DriveFixture::~DriveFixture()
{
    // These variables belong to the whole process, so each test removes what it set.
    qunsetenv("BREVANE_DRIVES");
    qunsetenv("FAKE_MIRRANT_LOG");
    qunsetenv("FAKE_MIRRANT_RESULTS");
}

fs::path DriveFixture::putOnDiskette(const std::string& name, const std::string& bytes)
{
    const fs::path file = diskette / name;
    // A name ending in "/" makes an empty folder, and the bytes are ignored.
    if (name.ends_with("/")) {
        fs::create_directories(file);
        return file;
    }
    return root.write(fs::relative(file, root.path()).string(), bytes);
}

fs::path DriveFixture::putPackageOnDiskette(const std::string& name, const std::vector<Entry>& entries)
{
    const fs::path staging = root / "staging";
    fs::remove_all(staging);
    std::vector<std::string> files;
    for (const auto& [entry, bytes] : entries)
        files.push_back(root.write("staging/" + entry, bytes).string());
    // Packed beside and copied over, as packages come to a diskette.
    const fs::path packed = root / "staging" / name;
    // The archive is built in staging from the listed files, then its bytes are written to the
    // diskette.
    EXPECT_TRUE(compression::qor::CreateArchiveFromFilesChecked(files, packed.string()));
    const fs::path package = diskette / name;
    std::ofstream(package, std::ios::binary) << testsupport::readFile(packed);
    return package;
}

void DriveFixture::damageFirstEntryData(const fs::path& package)
{
    std::string bytes = testsupport::readFile(package);
    // The 21-byte archive header, the 25-byte record (name length first), the name, then data.
    const std::size_t nameLength = std::uint8_t(bytes.at(21)) | std::uint8_t(bytes.at(22)) << 8;
    const std::size_t data = 21 + 25 + nameLength;
    for (std::size_t i = data; i < data + 4; ++i)
        bytes.at(i) = char(~bytes.at(i));
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
}

void DriveFixture::resetDiskette()
{
    // The diskette is emptied and the recorded view reset, so each case starts with no files and
    // no messages.
    fs::create_directories(diskette);
    for (const auto& entry : fs::directory_iterator(diskette))
        fs::remove_all(entry.path());
    view = RecordingView();
}

void DriveFixture::useDiskette(const fs::path& folder)
{
    diskette = folder;
    // Each drive is written as "letter=folder/:kind", joined by ";". A is the diskette; B is a
    // removable drive whose folder this fixture never creates.
    const std::string drives = "A=" + diskette.string() + "/:removable;B=" + (root / "nodisk").string()
        + "/:removable";
    qputenv("BREVANE_DRIVES", QByteArray(drives.c_str()));
}

void DriveFixture::restoreLibraries()
{
    for (const char* file : {"Tirn1.so", "Tirnc.so", "impborl.so"})
        replaceLibrary(file, builtLibrary(file));
    // The client library comes from the fake client's complete build, not from TIRN_BIN_DIR.
    replaceLibrary("MirrantClient.so", fs::path(FAKE_MIRRANT_COMPLETE) / "MirrantClient.so");
}

void DriveFixture::removeLibrary(const std::string& file)
{
    fs::remove(programFolder + file);
}

void DriveFixture::replaceLibrary(const std::string& file, const fs::path& with)
{
    // Copies, not links: a library finds its companions beside its real file. The old file
    // goes first, so a library still mapped keeps its own bytes.
    std::error_code missing;
    // The error code turns a missing old file into no error, which is the case on the first copy.
    fs::remove(programFolder + file, missing);
    fs::copy_file(with, programFolder + file);
}

void DriveFixture::scriptClient(const std::string& results)
{
    qputenv("FAKE_MIRRANT_RESULTS", QByteArray(results.c_str()));
}

void DriveFixture::select(const std::string& item)
{
    // A selection is built afresh over the fixture's fields and view. It then gets the drive
    // list's item, such as "A: ".
    DriveSelection selection(fields, view, {programFolder, workFolder}, client->exports(), *codeLibrary);
    selection.DriveChanged(item);
}

std::string DriveFixture::clientCalls() const
{
    std::error_code missing;
    // Empty when no log exists, that is, when the client has not been called.
    return fs::exists(root / "client-calls.log", missing) ? testsupport::readFile(root / "client-calls.log")
                                                          : std::string();
}

} // namespace frontend::testing
