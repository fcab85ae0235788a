// The data sub-blocks of one image, read back byte by byte across block boundaries.
#include "gif/ByteBuffer.h"

namespace gif {

void TByteBuffer::Add(const std::string& block)
{
    bytes_ += block;
    ++blocks_;
}

} // namespace gif
