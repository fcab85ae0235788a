// Decodes one image's LZW data into its pixel rows, in file order or interlaced.
#pragma once

#include <cstdint>

namespace gif {

class TByteBuffer;
class TByteArray2D;

// Data that run out before the end code end decoding quietly, keeping the rows stored so far.
void DecodeLzw(std::uint8_t codeSize, TByteBuffer& data, TByteArray2D& pixels, bool interlaced);

} // namespace gif
