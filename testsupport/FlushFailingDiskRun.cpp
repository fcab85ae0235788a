// The mounted runs on a disk that fails at the close.
#include "FlushFailingDiskRun.h"

#include "ChildRun.h"

#include <cstdlib>

namespace testsupport {

namespace {

constexpr const char* DiskVariable = "TIRN_FLUSH_FAILING_DISK";

} // namespace

void expectRunOnFlushFailingDisk(const std::filesystem::path& mountPoint, std::int64_t capacity,
                                 const std::string& filter)
{
    std::filesystem::create_directories(mountPoint);
    const std::string disk = "'" + mountPoint.string() + "'";
    // The disk's program goes to the background once its disk is mounted, and ends with the unmount.
    const std::string script = "'" TIRN_FLUSH_FAILING_DISK_PROGRAM "' " + std::to_string(capacity) + " " + disk
        + " || exit 77; echo MOUNTED; " + DiskVariable + "=" + disk + " \"$0\" --gtest_filter=" + filter
        + "; result=$?; umount " + disk + "; exit $result";
    expectMountedRunPasses(script, "root, unshare and /dev/fuse");
}

std::string flushFailingDisk()
{
    const char* disk = std::getenv(DiskVariable);
    return disk ? disk : "";
}

} // namespace testsupport
