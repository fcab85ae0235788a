// Reads a form file one line at a time, as the C runtime's line reads do in binary or text mode.
#include "identify/FormLineReader.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace identify {

namespace {
constexpr std::size_t ChunkSize = 1 << 16;
}

namespace {

// Only a regular file: a folder opens on Linux but not on Windows, where these files came
// from, and a named pipe or a device would keep the caller waiting for good.
std::FILE* openFile(const std::string& path)
{
    return platform::openRegularFile(path, "rb");
}

} // namespace

FormLineReader::FormLineReader(const std::string& path, Mode mode)
    : file_(openFile(path)), mode_(mode), chunk_(ChunkSize)
{
    line_.reserve(MaxRead);
}

bool FormLineReader::readLine(std::string_view& line)
{
    line_.clear();
    bool ended = false;
    while (!ended && line_.size() < MaxRead) {
        if (position_ == end_ && !fill())
            break;
        const char* begin = chunk_.data() + position_;
        const std::size_t span = std::min(end_ - position_, MaxRead - line_.size());
        const void* lineFeed = std::memchr(begin, '\n', span);
        const std::size_t taken = lineFeed ? static_cast<const char*>(lineFeed) - begin + 1 : span;
        line_.append(begin, taken);
        position_ += taken;
        ended = lineFeed != nullptr;
    }
    if (line_.empty())
        return false;
    const void* nul = std::memchr(line_.data(), '\0', line_.size());
    line = std::string_view(line_.data(), nul ? static_cast<const char*>(nul) - line_.data() : line_.size());
    return true;
}

// Refills the chunk; in text mode a CR that ends a chunk waits for the next one, since
// it may be the first half of a CR LF.
bool FormLineReader::fill()
{
    if (!file_)
        return false;
    position_ = end_ = 0;
    while (end_ == 0) {
        std::size_t carried = 0;
        if (heldCarriageReturn_) {
            chunk_[0] = '\r';
            carried = 1;
            heldCarriageReturn_ = false;
        }
        const std::size_t got = std::fread(chunk_.data() + carried, 1, chunk_.size() - carried, file_.get());
        end_ = carried + got;
        if (end_ == 0)
            return false;
        if (mode_ == Mode::Text) {
            translateLineEnds();
            if (got > 0 && chunk_[end_ - 1] == '\r') {
                heldCarriageReturn_ = true;
                --end_;
            }
        }
    }
    return true;
}

void FormLineReader::translateLineEnds()
{
    char* data = chunk_.data();
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < end_) {
        const void* found = std::memchr(data + read, '\r', end_ - read);
        const std::size_t stop = found ? static_cast<const char*>(found) - data : end_;
        std::memmove(data + written, data + read, stop - read);
        written += stop - read;
        read = stop;
        if (!found)
            break;
        if (read + 1 < end_ && data[read + 1] == '\n')
            ++read; // the CR of a CR LF goes; the LF is copied with the next run
        else
            data[written++] = data[read++];
    }
    end_ = written;
}

} // namespace identify
