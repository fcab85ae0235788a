// Builds a canonical Huffman code of at most 16 bits per symbol from symbol frequencies.
#pragma once

#include <cstdint>

namespace compression {

// freq holds 2 * n - 1 entries (the first n are the symbols' counts; the rest is scratch).
// Sets lengths and codes of the n symbols and returns the root: a node >= n, or, when fewer
// than two symbols occur, the one symbol used (0 when none) with every length 0.
int makeHuffmanCode(int n, std::uint32_t* freq, std::uint8_t* lengths, std::uint16_t* codes);

} // namespace compression
