// The drive table: drive letters over Linux mount points.
#include "platform/Drives.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string withSlash(std::string path)
{
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::optional<DriveType> typeNamed(const std::string& word)
{
    // A missing type word means fixed; an unknown one gives nullopt, which makes parseDriveList
    // skip the entry.
    if (word.empty() || word == "fixed")
        return DriveType::Fixed;
    if (word == "removable")
        return DriveType::Removable;
    if (word == "remote")
        return DriveType::Remote;
    if (word == "cdrom")
        return DriveType::CdRom;
    if (word == "ramdisk")
        return DriveType::RamDisk;
    return std::nullopt;
}

// Mount tables escape blanks and backslashes as octal "\040".
std::string unescapeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash counts only when three octal digits follow it, so "\040" becomes a blank and
        // a lone backslash is kept.
        const bool octal = field[i] == '\\' && i + 3 < field.size()
                           && std::all_of(field.begin() + static_cast<long>(i) + 1,
                                          field.begin() + static_cast<long>(i) + 4,
                                          [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool readsOne(const fs::path& file)
{
    std::ifstream in(file);
    std::string value;
    // True only when the file's first word is "1"; a missing file reads as false.
    return in >> value && value == "1";
}

// The sysfs "removable" flag of a block device, looked up on its disk for a partition.
bool isRemovableDevice(const std::string& device, const std::string& sysBlockFolder)
{
    std::error_code error;
    // Resolves links such as names under /dev/disk; when that fails, the last part of the given
    // name is used.
    fs::path node = fs::canonical(device, error);
    const fs::path entry = fs::path(sysBlockFolder) / (error ? fs::path(device) : node).filename();
    if (fs::exists(entry / "removable", error))
        return readsOne(entry / "removable");
    // A partition has no removable flag of its own: when its resolved sysfs entry holds a
    // partition file, the flag is read from the parent disk, so sdb1 answers with the flag of sdb.
    const fs::path real = fs::canonical(entry, error);
    return !error && fs::exists(real / "partition", error) && readsOne(real.parent_path() / "removable");
}

std::optional<DriveType> mountType(const std::string& source, const std::string& fsType,
                                   const std::string& sysBlockFolder)
{
    static const char* const cdFileSystems[] = {"iso9660", "udf"};
    static const char* const networkFileSystems[] = {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs"};
    for (const char* name : cdFileSystems)
        if (fsType == name)
            return DriveType::CdRom;
    for (const char* name : networkFileSystems)
        if (fsType == name)
            return DriveType::Remote;
    // After the CD and network checks, only /dev sources other than loop devices get a letter.
    if (source.rfind("/dev/", 0) != 0 || source.rfind("/dev/loop", 0) == 0)
        return std::nullopt;
    return isRemovableDevice(source, sysBlockFolder) ? DriveType::Removable : DriveType::Fixed;
}

} // namespace

std::vector<Drive> parseDriveList(const std::string& text)
{
    std::vector<Drive> drives;
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        const std::size_t equals = entry.find('=');
        // An entry must start with one letter followed by "="; anything else is skipped.
        if (equals != 1 || !std::isalpha(static_cast<unsigned char>(entry[0])))
            continue;
        std::string root = entry.substr(2);
        std::string typeWord;
        // The last colon separates the type, so "B=/a:b" reads type "b", which is unknown, and the
        // entry is skipped.
        const std::size_t colon = root.rfind(':');
        if (colon != std::string::npos) {
            typeWord = root.substr(colon + 1);
            root.erase(colon);
        }
        const std::optional<DriveType> type = typeNamed(typeWord);
        if (!type || root.empty())
            continue;
        drives.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0]))),
                          withSlash(root), *type});
    }
    return drives;
}

std::vector<Drive> detectDrives(const std::string& mountsFile, const std::string& sysBlockFolder)
{
    std::vector<Drive> drives;
    std::ifstream in(mountsFile);
    std::string line;
    // Letters after C are handed out in table order starting from D, and none are given after Z.
    char next = 'D';
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, fsType;
        if (!(fields >> source >> mountPoint >> fsType))
            continue;
        mountPoint = unescapeMountField(mountPoint);
        const bool isRoot = mountPoint == "/";
        // The first mount of a point wins; later lines for the same point, "/" included, are
        // skipped.
        const auto known = std::find_if(drives.begin(), drives.end(),
                                        [&](const Drive& d) { return d.root == withSlash(mountPoint); });
        if (known != drives.end())
            continue;
        if (isRoot) {
            drives.push_back({'C', "/", DriveType::Fixed});
            continue;
        }
        const std::optional<DriveType> type = mountType(unescapeMountField(source), fsType, sysBlockFolder);
        if (type && next <= 'Z')
            drives.push_back({next++, withSlash(mountPoint), *type});
    }
    // Sorting puts C first even when "/" is not the first line of the table.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

std::vector<Drive> driveTable()
{
    // Even when set but empty, the variable still overrides detection and yields an empty table.
    if (const char* spec = std::getenv("BREVANE_DRIVES"))
        return parseDriveList(spec);
    return detectDrives();
}

std::optional<Drive> findDrive(char letter)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // The table is built anew on every lookup, so mounts and the variable are read again at each
    // call.
    for (const Drive& drive : driveTable())
        if (drive.letter == upper)
            return drive;
    return std::nullopt;
}

} // namespace platform
