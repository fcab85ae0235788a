// The drive table from BREVANE_DRIVES and from a fixture mount table and sysfs.
#include "platform/Drives.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <testsupport/TestFolder.h>

using namespace platform;

namespace {

// Compares only letter, root and type, the three fields the expected drives below set.
bool sameDrive(const Drive& a, const Drive& b)
{
    return a.letter == b.letter && a.root == b.root && a.type == b.type;
}

TEST(Drives, ParsesTheDriveList)
{
    // Trace: "a" becomes letter A and each root gains a trailing slash, and "C=/" with no type is
    // Fixed. "junk" has no '=', "bogus" is not a known type and "AB" is two letters, so those
    // three entries are dropped and four remain.
    const auto drives = parseDriveList("a=/tmp/disquete:removable;C=/;E=/mnt/cd:cdrom;"
                                       "junk;F=/x:bogus;G=/net:remote;AB=/y");
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_TRUE(sameDrive(drives[0], {'A', "/tmp/disquete/", DriveType::Removable}));
    EXPECT_TRUE(sameDrive(drives[1], {'C', "/", DriveType::Fixed}));
    EXPECT_TRUE(sameDrive(drives[2], {'E', "/mnt/cd/", DriveType::CdRom}));
    EXPECT_TRUE(sameDrive(drives[3], {'G', "/net/", DriveType::Remote}));
}

TEST(Drives, EnvironmentReplacesDetection)
{
    // The third argument 1 overwrites any value already set. driveTable() then holds only what the
    // variable lists, so drive C is absent, and findDrive('a') still finds A.
    setenv("BREVANE_DRIVES", "A=/tmp/a:removable", 1);
    ASSERT_EQ(driveTable().size(), 1u);
    ASSERT_TRUE(findDrive('a').has_value());
    EXPECT_EQ(findDrive('a')->root, "/tmp/a/");
    EXPECT_FALSE(findDrive('c').has_value());
    // Reached only if every ASSERT above passed, since a failed ASSERT returns from the test
    // first.
    unsetenv("BREVANE_DRIVES");
}

TEST(Drives, DetectsFromAMountTable)
{
    testsupport::TestFolder folder;
    // sysfs shape: a disk folder holds "removable"; its partitions are linked from the class folder.
    const auto sys = folder.path() / "block";
    folder.write("devices/sdb/removable", "1\n");
    folder.write("devices/sdb/sdb1/partition", "1\n");
    folder.write("devices/sda/removable", "0\n");
    folder.write("devices/sda/sda2/partition", "2\n");
    std::filesystem::create_directories(sys);
    // sda has no link of its own in the class folder. Its partition sda2 is reached through its
    // link, and the disk folder above it holds removable 0; sdb1 sits under a disk whose removable
    // is 1.
    std::filesystem::create_directory_symlink(folder.path() / "devices/sdb/sdb1", sys / "sdb1");
    std::filesystem::create_directory_symlink(folder.path() / "devices/sda/sda2", sys / "sda2");
    std::filesystem::create_directory_symlink(folder.path() / "devices/sdb", sys / "sdb");
    // Trace: proc, tmpfs and the loop-backed squashfs lines are expected to get no letter. Letters
    // then go in table order from C, with "\040" read as a space. sdb1 is Removable, iso9660 is
    // CdRom and nfs4 is Remote. The second mount of sda2 at /home still gets its own letter G, and
    // the whole disk sdb resolves straight to its disk folder, so it is Removable too.
    const auto mounts = folder.write("mounts",
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 / ext4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/pen\\040drive vfat rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "server:/share /mnt/share nfs4 rw 0 0\n"
        "/dev/loop3 /snap/x squashfs ro 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n"
        "/dev/sdb /media/whole vfat rw 0 0\n");
    const auto drives = detectDrives(mounts.string(), sys.string());
    ASSERT_EQ(drives.size(), 6u);
    EXPECT_TRUE(sameDrive(drives[0], {'C', "/", DriveType::Fixed}));
    EXPECT_TRUE(sameDrive(drives[1], {'D', "/media/pen drive/", DriveType::Removable}));
    EXPECT_TRUE(sameDrive(drives[2], {'E', "/media/cdrom/", DriveType::CdRom}));
    EXPECT_TRUE(sameDrive(drives[3], {'F', "/mnt/share/", DriveType::Remote}));
    EXPECT_TRUE(sameDrive(drives[4], {'G', "/home/", DriveType::Fixed}));
    EXPECT_TRUE(sameDrive(drives[5], {'H', "/media/whole/", DriveType::Removable}));
}

TEST(Drives, MissingMountTableGivesNoDrives)
{
    // An unreadable mount table gives an empty list rather than an exception.
    EXPECT_TRUE(detectDrives("/nonexistent/mounts", "/nonexistent").empty());
}

} // namespace
