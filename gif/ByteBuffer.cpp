// The data sub-blocks of one image, read back byte by byte across block boundaries.
#include "gif/ByteBuffer.h"

namespace gif {

void TByteBuffer::Add(std::string block)
{
    blocks_.push_back(std::move(block));
}

void TByteBuffer::Reset()
{
    block_ = 0;
    position_ = 0;
}

// Empty blocks (a length byte cut off at the end of the file) are stepped over.
std::uint8_t TByteBuffer::NextByte()
{
    while (block_ < blocks_.size() && position_ >= blocks_[block_].size()) {
        ++block_;
        position_ = 0;
    }
    if (block_ >= blocks_.size())
        throw EBufferEnd();
    return static_cast<std::uint8_t>(blocks_[block_][position_++]);
}

} // namespace gif
