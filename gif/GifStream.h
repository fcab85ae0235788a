// A read cursor over the bytes of a GIF file that never reads past their end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gif {

// The 16-bit little-endian value at p.
inline std::uint16_t LittleWord(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

class TGifStream {
public:
    explicit TGifStream(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return bytes_.size(); }
    bool AtEnd() const { return position_ >= bytes_.size(); }

    // Nothing at the end of the stream.
    std::optional<std::uint8_t> ReadByte();
    // Exactly n bytes, else EGifException "Stream read error".
    void ReadBuffer(void* target, std::size_t n);
    // Up to n bytes: fewer at the end of the stream.
    std::string ReadUpTo(std::size_t n);
    // Data sub-blocks (length byte, bytes) up to a zero length or the end of the stream; a
    // block cut short by the end keeps the bytes that were there.
    std::vector<std::string> ReadSubBlocks();

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

} // namespace gif
