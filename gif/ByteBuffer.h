// The data sub-blocks of one image, read back byte by byte across block boundaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gif {

// Raised when every block has been read.
class EBufferEnd {};

// The blocks' bytes are kept one after the other, so reading them back never looks for the
// next block (empty ones, a length byte cut off at the end of the file, add nothing).
class TByteBuffer {
public:
    void Add(const std::string& block);
    void Reset() { position_ = 0; }
    std::uint8_t NextByte()
    {
        if (position_ >= bytes_.size())
            throw EBufferEnd();
        return static_cast<std::uint8_t>(bytes_[position_++]);
    }
    std::size_t BlockCount() const { return blocks_; }

private:
    std::string bytes_;
    std::size_t blocks_ = 0;
    std::size_t position_ = 0;
};

} // namespace gif
