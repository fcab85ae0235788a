// The drive table: drive letters over Linux mount points.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Numbered as GetDriveType numbers them.
enum class DriveType { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct Drive {
    char letter;        // upper case
    std::string root;   // mount point, ending in "/"
    DriveType type;
};

// BREVANE_DRIVES when set ("A=/path:removable;C=/:fixed", types removable, fixed, remote,
// cdrom, ramdisk; a missing type is fixed), else detectDrives() over the running system.
std::vector<Drive> driveTable();

// The drive of a letter (either case) in driveTable().
std::optional<Drive> findDrive(char letter);

// Parses the BREVANE_DRIVES form; entries that do not parse are skipped.
std::vector<Drive> parseDriveList(const std::string& text);

// Letters from a mount table: "/" is C; then, in table order from D, every mount of a
// block device (fixed, or removable when sysfs says so), CD/DVD file systems (cdrom) and
// network file systems (remote). Pseudo file systems get no letter.
std::vector<Drive> detectDrives(const std::string& mountsFile = "/proc/self/mounts",
                                const std::string& sysBlockFolder = "/sys/class/block");

} // namespace platform
