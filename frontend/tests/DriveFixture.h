// A program folder with the real libraries beside a scripted MirrantClient.so, a diskette folder
// as drive A and an empty drive B, for the tests of the drive step.
#pragma once

#include "RecordingView.h"
#include "TestFolder.h"
#include "frontend/DriveSelection.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace frontend::testing {

class DriveFixture {
public:
    DriveFixture();
    ~DriveFixture();

    // Writes a file (a name ending in "/" makes a folder) on the diskette.
    std::filesystem::path putOnDiskette(const std::string& name, const std::string& bytes);
    // An entry of a package: its bare name and bytes.
    using Entry = std::pair<std::string, std::string>;
    // Writes a package of these entries, in this order, on the diskette.
    std::filesystem::path putPackageOnDiskette(const std::string& name, const std::vector<Entry>& entries);
    // Spoils the stored data of a package's first entry, leaving its record intact.
    static void damageFirstEntryData(const std::filesystem::path& package);
    // Empties the diskette (its folder stays: it may be a mount point).
    void resetDiskette();
    // Makes another folder the diskette of drive A.
    void useDiskette(const std::filesystem::path& folder);
    // The program folder's libraries as built: Tirn1, Tirnc and impborl, and the scripted client.
    void restoreLibraries();
    static std::filesystem::path builtLibrary(const std::string& file);
    // Removes a library from the program folder, or puts a copy of another file in its place.
    void removeLibrary(const std::string& file);
    void replaceLibrary(const std::string& file, const std::filesystem::path& with);
    // Scripted results of the fake MirrantClient.so, for instance "FileSent=3".
    void scriptClient(const std::string& results);

    // A fresh drive step over the fixture, as the window runs it for a chosen item.
    void select(const std::string& item);
    // Log of the fake library's calls, one line each.
    std::string clientCalls() const;

    testsupport::TestFolder root;
    std::string programFolder;
    std::string workFolder;
    std::filesystem::path diskette;
    RecordingView view;
    PrincipalFields fields;
    std::unique_ptr<MirrantClientDynamicInclude> client;
    std::unique_ptr<FileCodeLibrary> codeLibrary;
};

} // namespace frontend::testing
