// A read cursor over the bytes of a GIF file that never reads past their end.
#include "gif/GifStream.h"

#include "gif/GifTypes.h"

#include <algorithm>
#include <cstring>

namespace gif {

std::optional<std::uint8_t> TGifStream::ReadByte()
{
    if (AtEnd())
        return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

void TGifStream::ReadBuffer(void* target, std::size_t n)
{
    // The check compares against the bytes left rather than position_ + n, so a huge n cannot wrap
    // the sum. A short read throws before anything is copied or the cursor moves.
    if (bytes_.size() - position_ < n)
        throw EGifException("Stream read error");
    if (n > 0)
        std::memcpy(target, bytes_.data() + position_, n);
    position_ += n;
}

std::string TGifStream::ReadUpTo(std::size_t n)
{
    // The count is clamped to what is left. For example, n = 10 with 4 bytes left returns 4 bytes
    // and leaves the cursor at the end.
    std::size_t count = std::min(n, bytes_.size() - position_);
    std::string part(bytes_.substr(position_, count));
    position_ += count;
    return part;
}

std::vector<std::string> TGifStream::ReadSubBlocks()
{
    std::vector<std::string> blocks;
    // The loop stops on a zero length byte or when the stream ends before a length byte.
    while (auto length = ReadByte()) {
        if (*length == 0)
            break;
        blocks.push_back(ReadUpTo(*length));
    }
    return blocks;
}

} // namespace gif
