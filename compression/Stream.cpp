// Memory and file streams of the archive component.
#include "Stream.h"

#include "CompressionErrors.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace compression {

std::size_t MemoryStream::read(void* buffer, std::size_t count)
{
    // A position at or past the end reads nothing. For example, a 10-byte stream read at position
    // 8 with count 5 gives n = 2.
    const std::size_t n = position_ < data_.size() ? std::min(count, data_.size() - position_) : 0;
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryStream::write(const void* buffer, std::size_t count)
{
    // A seek past the end is allowed, so writing there first pads the gap with zero bytes.
    if (position_ > data_.size())
        data_.resize(position_);
    // Overwrites what lies inside the data and appends the rest. For example, with "abcd",
    // position 2 and "XYZ": inside = 2 gives "abXY", then "Z" is appended and the position becomes
    // 5.
    const std::size_t inside = std::min(count, data_.size() - position_);
    std::memcpy(data_.data() + position_, buffer, inside);
    data_.append(static_cast<const char*>(buffer) + inside, count - inside);
    position_ += count;
}

void MemoryStream::seek(std::int64_t position)
{
    if (position < 0)
        throw EStreamError("Seek before the start of a stream");
    // There is no upper bound. Reads past the end return 0, and writes pad.
    position_ = static_cast<std::size_t>(position);
}

FileStream::FileStream(const std::string& path, Mode mode) : path_(path)
{
    // Only regular files: a named pipe or a device in an archive's place would block or harm.
    const char* how = mode == OpenRead ? "rb" : mode == Create ? "w+b" : "r+b";
    file_ = platform::openRegularFile(path, how);
    // OpenReadWrite first tries an existing file and creates one only when that open fails.
    if (!file_ && mode == OpenReadWrite)
        file_ = platform::openRegularFile(path, "w+b");
    if (!file_)
        throw EFileOpenError(path);
}

FileStream::~FileStream()
{
    if (file_)
        std::fclose(file_);
}

std::size_t FileStream::read(void* buffer, std::size_t count)
{
    return std::fread(buffer, 1, count, file_);
}

void FileStream::write(const void* buffer, std::size_t count)
{
    if (std::fwrite(buffer, 1, count, file_) != count)
        throw EStreamError("Cannot write file " + path_);
}

std::int64_t FileStream::position() const
{
    return std::ftell(file_);
}

void FileStream::seek(std::int64_t position)
{
    if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
        throw EStreamError("Cannot seek in file " + path_);
}

std::int64_t FileStream::size() const
{
    // Measures by seeking to the end and then restores the caller's position.
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end;
}

void FileStream::close()
{
    if (!file_)
        return;
    // Flushing first makes an error in still-buffered data show up here, and ferror also reports
    // errors from earlier writes.
    const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
    // fclose runs even after a failed flush. file_ is cleared before throwing so the destructor
    // does not close it a second time.
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed)
        throw EStreamError("Cannot write file " + path_);
}

} // namespace compression
