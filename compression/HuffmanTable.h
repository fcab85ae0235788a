// Builds the lookup table of a canonical Huffman code from its code lengths, for decoding.
#pragma once

#include <cstdint>

namespace compression {

// Fills table (2^tableBits entries) so that the top tableBits of a 16-bit window give a symbol,
// or a tree node (>= symbolCount) whose left/right children take the following bits.
// left and right hold at least 2 * symbolCount entries. Raises ELZHBadDecodeTable when a
// length passes 16 or the lengths do not fill the code space exactly.
void makeDecodeTable(int symbolCount, const std::uint8_t* lengths, int tableBits,
                     std::uint16_t* table, std::uint16_t* left, std::uint16_t* right);

} // namespace compression
