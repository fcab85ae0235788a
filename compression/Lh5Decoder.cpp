// LH5 decoder: block tables, Huffman lookup and the 8 KiB window copy.
#include "BitReader.h"
#include "CompThreadSafety.h"
#include "CompressionErrors.h"
#include "HuffmanTable.h"
#include "Lh5Codec.h"

#include <algorithm>
#include <array>
#include <memory>

namespace compression {

namespace {

using namespace lh5;

class Lh5Decoder {
public:
    // The window starts as spaces, so a match that reaches before the first output byte copies
    // spaces.
    explicit Lh5Decoder(CompThreadSafety& engine) : engine_(engine), in_(engine) { window_.fill(' '); }

    void run(int count)
    {
        unsigned pos = 0;
        while (count > 0) {
            // Codes below 256 are literals, and a code c of 256 or more is a match of length
            // c-253. For example, 256 gives length 3.
            const int c = decodeCharacter();
            if (c < 256) {
                put(pos, static_cast<std::uint8_t>(c));
                --count;
                continue;
            }
            // A match never runs past the entry's size, whatever the stream says.
            const int length = std::min(c - (256 - Threshold), count);
            // A distance d copies from d+1 bytes back, and the unsigned wrap plus the mask keep
            // the index inside the window. Copying byte by byte lets overlapping matches repeat.
            // For example, d=0 with length 5 writes the last byte five more times.
            unsigned from = pos - static_cast<unsigned>(decodeDistance()) - 1;
            for (int k = 0; k < length; ++k)
                put(pos, window_[from++ & (DicSiz - 1)]);
            count -= length;
        }
        // Sends the part of the window written since its last full flush, which is nothing when
        // pos ended on a multiple of DicSiz.
        engine_.putOutputBytes(window_.data(), static_cast<int>(pos & (DicSiz - 1)));
    }

private:
    // The window is the output's buffer too: each time it fills, it goes out whole.
    void put(unsigned& pos, std::uint8_t b)
    {
        window_[pos & (DicSiz - 1)] = b;
        if ((++pos & (DicSiz - 1)) == 0)
            engine_.putOutputBytes(window_.data(), DicSiz);
    }

    // Follows tree nodes (>= symbols) with the bits below the table's, within the 16-bit window.
    int walk(int node, int symbols, std::uint32_t peek, std::uint32_t mask) const
    {
        while (node >= symbols) {
            // A node still unresolved after all 16 bits of the window cannot be a valid code.
            if (mask == 0)
                throw ELZHBadDecodeTable();
            node = (peek & mask) ? right_[node] : left_[node];
            mask >>= 1;
        }
        return node;
    }

    // Reads a table's count of lengths. A count of 0 is followed by the one symbol every code
    // decodes to, which is set up here; a count the table cannot hold is refused.
    template <class Lengths, class Table>
    int readCount(int nbit, int symbols, Lengths& lengths, Table& table)
    {
        const int n = static_cast<int>(in_.get(nbit));
        if (n > symbols)
            throw ELZHBadDecodeTable();
        if (n == 0) {
            const int c = static_cast<int>(in_.get(nbit));
            if (c >= symbols)
                throw ELZHBadDecodeTable();
            lengths.fill(0);
            // Every window value now decodes to c, and its length 0 makes the caller skip no bits.
            table.fill(static_cast<std::uint16_t>(c));
        }
        return n;
    }

    void readPtLen(int nn, int nbit, int special)
    {
        const int n = readCount(nbit, nn, ptLen_, ptTable_);
        if (n == 0)
            return;
        int i = 0;
        while (i < n) {
            const std::uint32_t peek = in_.peek16();
            // Lengths 0-6 take 3 bits. A 7 is extended by each following 1 bit and ended by a 0.
            // For example, 111 1 0 gives 8 and skips 5 bits, which is 8-3.
            int c = static_cast<int>(peek >> 13);
            if (c == 7) {
                for (std::uint32_t mask = 1u << 12; mask & peek; mask >>= 1)
                    ++c;
                if (c > 16)
                    throw ELZHBadDecodeTable();
            }
            in_.skip(c < 7 ? 3 : c - 3);
            ptLen_[i++] = static_cast<std::uint8_t>(c);
            // Right after the third length, 2 bits give a run of zero lengths to insert.
            if (i == special) {
                int zeros = static_cast<int>(in_.get(2));
                if (i + zeros > nn)
                    throw ELZHBadDecodeTable();
                while (zeros-- > 0)
                    ptLen_[i++] = 0;
            }
        }
        std::fill(ptLen_.begin() + i, ptLen_.end(), 0);
        makeDecodeTable(nn, ptLen_.data(), 8, ptTable_.data(), left_.data(), right_.data());
    }

    void readCLen()
    {
        const int n = readCount(CBit, NC, cLen_, cTable_);
        if (n == 0)
            return;
        int i = 0;
        while (i < n) {
            const std::uint32_t peek = in_.peek16();
            // Decodes with the T table: symbol 0 is one zero length, 1 is 3-18 zeros from 4 bits,
            // and 2 is 20 or more zeros from 9 bits. Any other symbol c is the length c-2.
            const int c = walk(ptTable_[peek >> 8], NT, peek, 1u << 7);
            in_.skip(ptLen_[c]);
            if (c > 2) {
                cLen_[i++] = static_cast<std::uint8_t>(c - 2);
                continue;
            }
            const int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(in_.get(4)) + 3 : static_cast<int>(in_.get(CBit)) + 20;
            if (i + zeros > NC)
                throw ELZHBadDecodeTable();
            std::fill(cLen_.begin() + i, cLen_.begin() + i + zeros, 0);
            i += zeros;
        }
        std::fill(cLen_.begin() + i, cLen_.end(), 0);
        makeDecodeTable(NC, cLen_.data(), 12, cTable_.data(), left_.data(), right_.data());
    }

    void readBlockHeader()
    {
        // Counts the codes this block holds.
        blockSize_ = static_cast<int>(in_.get(16));
        // A block of no codes would let the stream spin without producing anything.
        if (blockSize_ == 0)
            throw ELZHBadDecodeTable();
        // The order matters: the C lengths are coded with the T table, and the P table then
        // overwrites ptLen_ and ptTable_.
        readPtLen(NT, TBit, 3);
        readCLen();
        readPtLen(NP, PBit, -1);
    }

    int decodeCharacter()
    {
        if (blockSize_ == 0)
            readBlockHeader();
        --blockSize_;
        const std::uint32_t peek = in_.peek16();
        // The top 12 bits index the table, and further bits start at bit 3.
        const int c = walk(cTable_[peek >> 4], NC, peek, 1u << 3);
        in_.skip(cLen_[c]);
        return c;
    }

    int decodeDistance()
    {
        const std::uint32_t peek = in_.peek16();
        const int c = walk(ptTable_[peek >> 8], NP, peek, 1u << 7);
        in_.skip(ptLen_[c]);
        if (c == 0)
            return 0;
        // Class c stands for 2^(c-1) plus c-1 extra bits. For example, class 3 followed by the
        // bits 01 gives 4+1=5.
        return static_cast<int>((1u << (c - 1)) + in_.get(c - 1));
    }

    CompThreadSafety& engine_;
    BitReader in_;
    int blockSize_ = 0;
    std::array<std::uint8_t, DicSiz> window_;
    std::array<std::uint16_t, 2 * NC> left_{};
    std::array<std::uint16_t, 2 * NC> right_{};
    std::array<std::uint8_t, NC> cLen_{};
    std::array<std::uint8_t, NPT> ptLen_{};
    std::array<std::uint16_t, 4096> cTable_{};
    std::array<std::uint16_t, 256> ptTable_{};
};

} // namespace

void lh5Expand(CompThreadSafety& engine, int count)
{
    if (count <= 0)
        return;
    // The decoder's arrays, over 20 KiB, go on the heap rather than the stack.
    auto decoder = std::make_unique<Lh5Decoder>(engine);
    decoder->run(count);
}

} // namespace compression
