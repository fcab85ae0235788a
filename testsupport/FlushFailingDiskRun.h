// Runs of one case of a test program on a disk that takes every write and reports a full disk
// only when a file is closed (the FlushFailingDisk program, mounted in a private mount namespace).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// Runs this program again on the one case `filter` names, with a disk of `capacity` bytes mounted
// at `mountPoint` (made here when missing), and expects that case to pass; where the disk cannot
// be mounted the running case is skipped. The run finds the disk with flushFailingDisk().
void expectRunOnFlushFailingDisk(const std::filesystem::path& mountPoint, std::int64_t capacity,
                                 const std::string& filter);

// In that run, the disk's mount point; elsewhere empty.
std::string flushFailingDisk();

} // namespace testsupport
