// A disk of a given capacity that takes every write and reports a full disk only when a file is
// closed, as network and FUSE disks do: for tests of writers that must not call a file written
// when its closing failed. Usage: tirn_flush_failing_disk CAPACITY MOUNTPOINT (mounts, then runs
// in the background until unmounted). Its files live in memory, in one folder without subfolders.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct File {
    std::string bytes;
    mode_t mode = 0644;
};

std::map<std::string, File> files;
std::int64_t capacity = 0;
// Handles are numbered as they open; those that wrote are kept until they are released.
std::uint64_t lastHandle = 0;
std::set<std::uint64_t> writtenThrough;

// The file a path names, or none when it is missing or not directly in the root.
File* fileAt(const char* path)
{
    if (path[0] != '/' || std::strchr(path + 1, '/'))
        return nullptr;
    const auto found = files.find(path + 1);
    return found == files.end() ? nullptr : &found->second;
}

std::int64_t used()
{
    std::int64_t total = 0;
    for (const auto& [name, file] : files)
        total += static_cast<std::int64_t>(file.bytes.size());
    return total;
}

void* diskInit(fuse_conn_info*, fuse_config* config)
{
    // Every size and byte a test reads back comes from here, never from a kernel cache.
    config->direct_io = 1;
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->hard_remove = 1;
    return nullptr;
}

int diskGetattr(const char* path, struct stat* info, fuse_file_info*)
{
    *info = {};
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    const File* file = fileAt(path);
    if (!file)
        return -ENOENT;
    info->st_mode = S_IFREG | file->mode;
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(file->bytes.size());
    return 0;
}

int diskReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOTDIR;
    fill(buffer, ".", nullptr, 0, {});
    fill(buffer, "..", nullptr, 0, {});
    for (const auto& [name, file] : files)
        fill(buffer, name.c_str(), nullptr, 0, {});
    return 0;
}

int diskCreate(const char* path, mode_t mode, fuse_file_info* handle)
{
    if (std::strchr(path + 1, '/'))
        return -ENOENT;
    files[path + 1].mode = mode & 07777;
    handle->fh = ++lastHandle;
    return 0;
}

int diskOpen(const char* path, fuse_file_info* handle)
{
    if (!fileAt(path))
        return -ENOENT;
    handle->fh = ++lastHandle;
    return 0;
}

int diskRead(const char* path, char* buffer, size_t count, off_t offset, fuse_file_info*)
{
    const File* file = fileAt(path);
    if (!file)
        return -ENOENT;
    if (offset >= static_cast<off_t>(file->bytes.size()))
        return 0;
    const std::size_t n = std::min(count, file->bytes.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, file->bytes.data() + offset, n);
    return static_cast<int>(n);
}

// Takes every byte, whatever room is left: the disk finds out at the close.
int diskWrite(const char* path, const char* buffer, size_t count, off_t offset, fuse_file_info* handle)
{
    File* file = fileAt(path);
    if (!file)
        return -ENOENT;
    const std::size_t end = static_cast<std::size_t>(offset) + count;
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + offset, buffer, count);
    writtenThrough.insert(handle->fh);
    return static_cast<int>(count);
}

int diskTruncate(const char* path, off_t size, fuse_file_info*)
{
    File* file = fileAt(path);
    if (!file)
        return -ENOENT;
    file->bytes.resize(static_cast<std::size_t>(size));
    return 0;
}

// A file written through this handle that leaves the disk over its capacity loses the bytes past
// it, and its close says the disk is full.
int diskFlush(const char* path, fuse_file_info* handle)
{
    File* file = fileAt(path);
    const std::int64_t excess = used() - capacity;
    if (!file || !writtenThrough.count(handle->fh) || excess <= 0)
        return 0;
    const auto size = static_cast<std::int64_t>(file->bytes.size());
    file->bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size - excess)));
    return -ENOSPC;
}

int diskRelease(const char*, fuse_file_info* handle)
{
    writtenThrough.erase(handle->fh);
    return 0;
}

int diskUnlink(const char* path)
{
    return fileAt(path) && files.erase(path + 1) ? 0 : -ENOENT;
}

int diskRename(const char* from, const char* to, unsigned int flags)
{
    File* file = fileAt(from);
    if (!file)
        return -ENOENT;
    if (std::strchr(to + 1, '/'))
        return -ENOENT;
    if (flags & ~RENAME_NOREPLACE)
        return -EINVAL;
    if ((flags & RENAME_NOREPLACE) && fileAt(to))
        return -EEXIST;
    File moved = std::move(*file);
    files.erase(from + 1);
    files[to + 1] = std::move(moved);
    return 0;
}

int diskChmod(const char* path, mode_t mode, fuse_file_info*)
{
    File* file = fileAt(path);
    if (!file)
        return -ENOENT;
    file->mode = mode & 07777;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    char* end = nullptr;
    if (argc != 3 || (capacity = std::strtoll(argv[1], &end, 10)) < 0 || *end != '\0') {
        std::fprintf(stderr, "usage: %s CAPACITY MOUNTPOINT\n", argv[0]);
        return 2;
    }
    fuse_operations operations{};
    operations.init = diskInit;
    operations.getattr = diskGetattr;
    operations.readdir = diskReaddir;
    operations.create = diskCreate;
    operations.open = diskOpen;
    operations.read = diskRead;
    operations.write = diskWrite;
    operations.truncate = diskTruncate;
    operations.flush = diskFlush;
    operations.release = diskRelease;
    operations.unlink = diskUnlink;
    operations.rename = diskRename;
    operations.chmod = diskChmod;
    // One thread: the files need no lock.
    char single[] = "-s";
    char* arguments[] = {argv[0], single, argv[2], nullptr};
    return fuse_main(3, arguments, &operations, nullptr);
}
