// File helpers with Windows meanings: masks, attributes, rename without replace, free space.
#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

bool sameLetter(char a, char b)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative wildcard match with one backtrack point for the last "*".
bool wildcardMatch(const std::string& text, const std::string& mask)
{
    // starMask is the position of the latest "*" seen in the mask and starText the text position
    // that star has swallowed up to; npos means no star yet, so a mismatch fails at once.
    std::size_t t = 0, m = 0, starMask = std::string::npos, starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && sameLetter(mask[m], text[t])))) {
            ++t, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starText = t;
        } else if (starMask != std::string::npos) {
            // The latest star takes one more text character and matching restarts after it. For
            // text "ab.c" and mask "*.c", the '.' fails against 'a', then against 'b', and matches
            // at position 2.
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // With the text used up, only stars may be left in the mask, since each can match an empty
    // run.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// Open flags for the fopen modes; truncation is left for after the kind of file is known.
bool flagsOfMode(const std::string& mode, int& flags, bool& truncate)
{
    const bool update = mode.find('+') != std::string::npos;
    // Only 'r' and 'w' modes pass; 'a' or any other mode gives false, which openRegularFile turns
    // into EINVAL.
    truncate = mode.front() == 'w';
    if (mode.front() == 'r')
        flags = update ? O_RDWR : O_RDONLY;
    else if (truncate)
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
    else
        return false;
    return true;
}

bool writeAll(int fd, const char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        // A write interrupted by a signal is retried, and a short write moves the pointer on and
        // loops for the rest.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// A new file of our own beside the target; -1 when none can be made.
int createTemporaryBeside(const std::string& target, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is the target plus the process id and attempt number, as in
        // "data.txt.1234-0.tmp"; O_EXCL makes open fail on a name that is taken, which leads to
        // the next attempt.
        name = target + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than EEXIST ends the search at once with the negative descriptor; after
        // 100 taken names the result is -1 as well.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool statOf(const std::string& path, struct statvfs& info)
{
    return statvfs(path.c_str(), &info) == 0;
}

} // namespace

bool matchesMask(const std::string& name, const std::string& mask)
{
    // The second try gives a name without a dot a trailing "." so that "README" matches "*." as
    // "README.".
    return wildcardMatch(name, mask)
           || (name.find('.') == std::string::npos && wildcardMatch(name + ".", mask));
}

std::vector<std::string> filesMatching(const std::string& folder, const std::string& mask)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms keep a folder or entry that cannot be read from throwing: a folder that
    // cannot be opened yields an empty list, and an entry whose type check fails is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && matchesMask(name, mask))
            names.push_back(name);
    }
    return names;
}

bool renameNoReplace(const std::string& from, const std::string& to)
{
    // RENAME_NOREPLACE makes the kernel itself refuse when the target exists, with EEXIST, which
    // ends in false below.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL is what a file system without support for the flag returns; only that case falls
    // through to the check-then-rename path.
    if (errno != EINVAL)
        return false;
    // A file system that cannot refuse the replace itself (FUSE drivers of FAT, for one): look
    // first. The look finds the target in any case where names ignore case.
    struct stat info {};
    // lstat also sees a dangling symbolic link, and any error other than "not found" is taken as a
    // possible target, so the rename is not tried.
    if (lstat(to.c_str(), &info) == 0 || errno != ENOENT)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool isReadOnly(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

bool setReadOnly(const std::string& path, bool readOnly)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    // Read-only removes the write bit for owner, group and others, but writable restores only the
    // owner's: 0664 becomes 0444 and then 0644.
    const mode_t mode = readOnly ? info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : info.st_mode | S_IWUSR;
    // The mask drops the file type bits that st_mode carries, keeping the permission and special
    // bits chmod takes.
    return chmod(path.c_str(), mode & 07777) == 0;
}

std::int64_t freeSpace(const std::string& path)
{
    struct statvfs info {};
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize; both are
    // widened before multiplying, so 1000 blocks of 4096 bytes give 4096000.
    return statOf(path, info) ? static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) : -1;
}

std::int64_t totalSpace(const std::string& path)
{
    struct statvfs info {};
    return statOf(path, info) ? static_cast<std::int64_t>(info.f_blocks) * static_cast<std::int64_t>(info.f_frsize) : -1;
}

bool folderAcceptsWrites(const std::string& folder)
{
    return access(folder.c_str(), W_OK) == 0;
}

std::string createTemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    // mkdtemp replaces the six trailing X's in place, so on success pattern holds the path of the
    // created folder.
    std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
    if (error || !mkdtemp(pattern.data()))
        return {};
    return pattern;
}

bool replaceFile(const std::string& path, const std::string& bytes)
{
    std::string temporary;
    const int fd = createTemporaryBeside(path, temporary);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    // The close result is checked as well, since a write error may only show when the file is
    // closed.
    const bool closed = close(fd) == 0;
    // The temporary file sits beside the target so that rename stays within one file system and
    // replaces the path in one step.
    if (written && closed && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    // On any failure only the temporary file is removed; the path keeps its old contents.
    unlink(temporary.c_str());
    return false;
}

bool createNewFile(const std::string& path, const std::string& bytes)
{
    // O_EXCL makes open fail when the path exists, so no existing file is opened or truncated.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    const bool closed = close(fd) == 0;
    if (written && closed)
        return true;
    unlink(path.c_str());
    return false;
}

std::FILE* openRegularFile(const std::string& path, const char* mode)
{
    int flags = 0;
    bool truncate = false;
    if (path.empty() || !mode || !*mode || !flagsOfMode(mode, flags, truncate)) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat info {};
    // A missing file passes this check; "w" modes then create it through O_CREAT, and "r" modes
    // fail in open.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
        return nullptr;
    }
    // Non-blocking, so a pipe put in the file's place after the check still cannot hold us.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // The fstat on the descriptor checks what was actually opened, since the path may have changed
    // after the stat above.
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Blocking mode is restored for later reads and writes, and truncation for "w" happens only
    // now, after the file is known to be regular.
    const bool ready = regular && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0
                       && (!truncate || ftruncate(fd, 0) == 0);
    std::FILE* file = ready ? fdopen(fd, mode) : nullptr;
    if (!file) {
        // A file that is not regular reports ENXIO, as the earlier check does; otherwise the errno
        // of the failed call is saved before close can change it.
        const int reason = regular ? errno : ENXIO;
        close(fd);
        errno = reason;
    }
    return file;
}

bool copyToNewFile(const std::string& from, const std::string& to)
{
    std::FILE* in = openRegularFile(from, "rb");
    if (!in)
        return false;
    std::string temporary;
    const int out = createTemporaryBeside(to, temporary);
    // copied starts false when no temporary file could be made, so the loop is skipped but the
    // input is still closed.
    bool copied = out >= 0;
    std::vector<char> block(64 * 1024);
    while (copied) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), in);
        if (n == 0) {
            // A zero-length fread is either the end of the file or a read error, and ferror tells
            // which.
            copied = !std::ferror(in);
            break;
        }
        copied = writeAll(out, block.data(), n);
    }
    std::fclose(in);
    if (out < 0)
        return false;
    // A diskette reports a full disk or a write error as late as the flush.
    copied = fsync(out) == 0 && copied;
    // fsync and close run even after a failed copy, so the descriptor is always released; the
    // result needs all three to succeed.
    copied = close(out) == 0 && copied;
    // If the target appeared meanwhile, renameNoReplace refuses and the finished copy is
    // discarded.
    if (copied && renameNoReplace(temporary, to))
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace platform
