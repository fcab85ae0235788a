// Reads a form file one line at a time, as the C runtime's line reads do in binary or text mode.
#include "identify/FormLineReader.h"

#include "platform/Files.h"

#include <cstring>

namespace identify {

namespace {

constexpr std::size_t ChunkSize = 1 << 16;

// Only a regular file: a folder opens on Linux but not on Windows, where these files came
// from, and a named pipe or a device would keep the caller waiting for good.
std::FILE* openFile(const std::string& path)
{
    return platform::openRegularFile(path, "rb");
}

} // namespace

FormLineReader::FormLineReader(const std::string& path, Mode mode)
    : file_(openFile(path)), mode_(mode), chunk_(ChunkSize + MaxRead + 1)
{
    kept_.reserve(MaxRead);
}

std::size_t FormLineReader::next(char c, std::size_t from) const
{
    const void* found = std::memchr(chunk_.data() + from, c, end_ - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk_.data()) : end_;
}

void FormLineReader::refill()
{
    if (atEnd_ || !file_)
        return;
    // The last read lies before the position: keep it aside before its bytes are moved.
    kept_.assign(last_.read);
    last_.read = kept_;
    const bool nulHeld = nul_ < end_;
    std::memmove(chunk_.data(), chunk_.data() + position_, end_ - position_);
    end_ -= position_;
    nul_ -= position_;
    position_ = 0;
    const std::size_t held = end_;
    while (end_ < chunk_.size() && !atEnd_) {
        const std::size_t got = std::fread(chunk_.data() + end_, 1, chunk_.size() - end_, file_.get());
        atEnd_ = got == 0;
        end_ += got;
    }
    // When the bytes held had no NUL, the new ones are looked at, once, here.
    if (!nulHeld)
        nul_ = next('\0', held);
}

} // namespace identify
