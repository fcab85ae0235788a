// Any text as BREVANE_DRIVES and any bytes as the mount table: every drive has an upper-case
// letter, a root ending in "/" and a type the drive table knows; detected letters are unique.
#include "platform/Drives.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

void checkDrives(const std::vector<platform::Drive>& drives, bool uniqueLetters)
{
    std::set<char> letters;
    for (const platform::Drive& drive : drives) {
        const int type = static_cast<int>(drive.type);
        if (drive.letter < 'A' || drive.letter > 'Z' || drive.root.empty() || drive.root.back() != '/'
            || type < 0 || type > static_cast<int>(platform::DriveType::RamDisk))
            __builtin_trap();
        if (!letters.insert(drive.letter).second && uniqueLetters)
            __builtin_trap();
    }
}

// A sysfs block folder of our own: sdb is removable, sda and its partition sda1 are not.
std::string sysBlockFolder()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::current_path() / "fuzz-sys-block";
    fs::create_directories(folder / "sda" / "sda1");
    fs::create_directories(folder / "sdb");
    std::ofstream(folder / "sda" / "removable") << "0\n";
    std::ofstream(folder / "sdb" / "removable") << "1\n";
    std::ofstream(folder / "sda" / "sda1" / "partition") << "1\n";
    return folder.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string sysBlock = sysBlockFolder();
    // Up to the first NUL: the variable's text; after it: the mount table.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    checkDrives(platform::parseDriveList(bytes.substr(0, split)), false);
    std::ofstream("fuzz-mounts", std::ios::binary | std::ios::trunc)
        << (split == std::string::npos ? std::string() : bytes.substr(split + 1));
    checkDrives(platform::detectDrives("fuzz-mounts", sysBlock), true);
    return 0;
}
