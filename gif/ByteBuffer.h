// The data sub-blocks of one image, read back byte by byte across block boundaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gif {

// Raised when every block has been read.
class EBufferEnd {};

class TByteBuffer {
public:
    void Add(std::string block);
    void Reset();
    std::uint8_t NextByte();
    std::size_t BlockCount() const { return blocks_.size(); }

private:
    std::vector<std::string> blocks_;
    std::size_t block_ = 0;
    std::size_t position_ = 0;
};

} // namespace gif
