// Canonical Huffman decoding tables: direct lookup for short codes, a small tree beyond.
#include "HuffmanTable.h"

#include "CompressionErrors.h"

namespace compression {

// start[i] is where codes of length i begin in a 16-bit code space. The total must be exactly
// 2^16, or the code is over- or under-full. For lengths up to tableBits, start is shifted to a
// table index and weight counts the slots per code. For example, with tableBits 8 a code of length
// 3 fills 32 slots.
void makeDecodeTable(int symbolCount, const std::uint8_t* lengths, int tableBits,
                     std::uint16_t* table, std::uint16_t* left, std::uint16_t* right)
{
    std::uint32_t count[17] = {};
    for (int i = 0; i < symbolCount; ++i) {
        if (lengths[i] > 16)
            throw ELZHBadDecodeTable();
        ++count[lengths[i]];
    }
    std::uint32_t start[18] = {};
    for (int i = 1; i <= 16; ++i)
        start[i + 1] = start[i] + (count[i] << (16 - i));
    if (start[17] != (1u << 16))
        throw ELZHBadDecodeTable();

    const int jutBits = 16 - tableBits;
    std::uint32_t weight[17] = {};
    for (int i = 1; i <= tableBits; ++i) {
        start[i] >>= jutBits;
        weight[i] = 1u << (tableBits - i);
    }
    for (int i = tableBits + 1; i <= 16; ++i)
        weight[i] = 1u << (16 - i);

    // Slots of codes longer than the table start empty; they receive tree nodes.
    for (std::uint32_t i = start[tableBits + 1] >> jutBits; i < (1u << tableBits); ++i)
        table[i] = 0;

    // Selects the first bit below the table's bits. Each tree level consumes one further bit, as
    // code shifts left.
    const std::uint32_t mask = 1u << (15 - tableBits);
    int avail = symbolCount;
    for (int ch = 0; ch < symbolCount; ++ch) {
        const int len = lengths[ch];
        if (len == 0)
            continue;
        const std::uint32_t next = start[len] + weight[len];
        if (len <= tableBits) {
            for (std::uint32_t i = start[len]; i < next; ++i)
                table[i] = static_cast<std::uint16_t>(ch);
        } else {
            std::uint32_t code = start[len];
            std::uint16_t* p = &table[code >> jutBits];
            for (int i = len - tableBits; i > 0; --i) {
                // An empty slot gets a new tree node numbered from symbolCount, with both children
                // cleared. Finding a symbol there means a shorter code already claims this prefix.
                if (*p == 0) {
                    if (avail >= 2 * symbolCount)
                        throw ELZHBadDecodeTable();
                    left[avail] = right[avail] = 0;
                    *p = static_cast<std::uint16_t>(avail++);
                } else if (*p < symbolCount) {
                    throw ELZHBadDecodeTable();
                }
                p = (code & mask) ? &right[*p] : &left[*p];
                code <<= 1;
            }
            *p = static_cast<std::uint16_t>(ch);
        }
        // The next code of this length starts where this one ends.
        start[len] = next;
    }
}

} // namespace compression
