// LH5 encoder: hash-chain match search with one-step lazy matching, and block output with
// per-block Huffman codes.
#include "BitWriter.h"
#include "CompThreadSafety.h"
#include "HuffmanCodeBuilder.h"
#include "Lh5Codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace compression {

namespace {

using namespace lh5;

constexpr int WindowSize = 2 * DicSiz + MaxMatch + 8; // the last compare reads 8 bytes
constexpr int HashBits = 14;
constexpr int MaxChain = 64;
constexpr int MaxLazy = 16;
constexpr int NiceLength = 32;  // a match this long ends the search
constexpr int GoodLength = 8;   // after a match this long, a quarter of the chain is searched
constexpr int Nil = -1;

// The pending codes of one block and their frequencies, written out as a block.
class BlockWriter {
public:
    explicit BlockWriter(CompThreadSafety& engine) : out_(engine), buffer_(PendingSize) {}

    void output(int c, unsigned distance)
    {
        if ((mask_ >>= 1) == 0) {
            mask_ = 0x80;
            if (pos_ >= PendingSize - 3 * 8) {
                sendBlock();
                pos_ = 0;
            }
            flagPos_ = pos_++;
            buffer_[flagPos_] = 0;
        }
        buffer_[pos_++] = static_cast<std::uint8_t>(c);
        ++cFreq_[c];
        if (c >= 256) {
            buffer_[flagPos_] |= static_cast<std::uint8_t>(mask_);
            buffer_[pos_++] = static_cast<std::uint8_t>(distance >> 8);
            buffer_[pos_++] = static_cast<std::uint8_t>(distance);
            ++pFreq_[distanceClass(distance)];
        }
    }

    void finish()
    {
        sendBlock();
        out_.put(7, 0);
    }

private:
    static int distanceClass(unsigned distance)
    {
        int c = 0;
        for (; distance; distance >>= 1)
            ++c;
        return c;
    }

    // Walks the character lengths up to the last used one: onLength(k) for a length k, or
    // onZeros(count) for a run of zero lengths.
    template <class OnLength, class OnZeros>
    void walkCLen(OnLength onLength, OnZeros onZeros) const
    {
        int n = NC;
        while (n > 0 && cLen_[n - 1] == 0)
            --n;
        for (int i = 0; i < n;) {
            const int k = cLen_[i++];
            if (k != 0) {
                onLength(k);
                continue;
            }
            int count = 1;
            while (i < n && cLen_[i] == 0) {
                ++i;
                ++count;
            }
            onZeros(count);
        }
    }

    void countTFreq()
    {
        std::fill(tFreq_.begin(), tFreq_.end(), 0);
        walkCLen([this](int k) { ++tFreq_[k + 2]; },
                 [this](int count) {
                     if (count <= 2) {
                         tFreq_[0] += static_cast<std::uint32_t>(count);
                     } else if (count <= 18) {
                         ++tFreq_[1];
                     } else if (count == 19) {
                         ++tFreq_[0];
                         ++tFreq_[1];
                     } else {
                         ++tFreq_[2];
                     }
                 });
    }

    void writePtLen(int n, int nbit, int special)
    {
        while (n > 0 && ptLen_[n - 1] == 0)
            --n;
        out_.put(nbit, static_cast<std::uint32_t>(n));
        for (int i = 0; i < n;) {
            const int k = ptLen_[i++];
            if (k <= 6)
                out_.put(3, static_cast<std::uint32_t>(k));
            else
                out_.put(k - 3, (1u << (k - 3)) - 2);
            if (i == special) {
                while (i < 6 && ptLen_[i] == 0)
                    ++i;
                out_.put(2, static_cast<std::uint32_t>(i - 3));
            }
        }
    }

    void writeCLen()
    {
        int n = NC;
        while (n > 0 && cLen_[n - 1] == 0)
            --n;
        out_.put(CBit, static_cast<std::uint32_t>(n));
        walkCLen([this](int k) { putT(k + 2); },
                 [this](int count) {
                     if (count <= 2) {
                         for (int j = 0; j < count; ++j)
                             putT(0);
                     } else if (count <= 18) {
                         putT(1);
                         out_.put(4, static_cast<std::uint32_t>(count - 3));
                     } else if (count == 19) {
                         putT(0);
                         putT(1);
                         out_.put(4, 15);
                     } else {
                         putT(2);
                         out_.put(CBit, static_cast<std::uint32_t>(count - 20));
                     }
                 });
    }

    void putT(int c) { out_.put(ptLen_[c], ptCode_[c]); }

    void writeSingle(int nbit, int symbol)
    {
        out_.put(nbit, 0);
        out_.put(nbit, static_cast<std::uint32_t>(symbol));
    }

    void sendBlock()
    {
        int root = makeHuffmanCode(NC, cFreq_.data(), cLen_.data(), cCode_.data());
        const std::uint32_t size = cFreq_[root];
        out_.put(16, size);
        if (root >= NC) {
            countTFreq();
            root = makeHuffmanCode(NT, tFreq_.data(), ptLen_.data(), ptCode_.data());
            if (root >= NT)
                writePtLen(NT, TBit, 3);
            else
                writeSingle(TBit, root);
            writeCLen();
        } else {
            writeSingle(TBit, 0);
            writeSingle(CBit, root);
        }
        root = makeHuffmanCode(NP, pFreq_.data(), ptLen_.data(), ptCode_.data());
        if (root >= NP)
            writePtLen(NP, PBit, -1);
        else
            writeSingle(PBit, root);
        writeCodes(size);
        std::fill(cFreq_.begin(), cFreq_.end(), 0);
        std::fill(pFreq_.begin(), pFreq_.end(), 0);
    }

    void writeCodes(std::uint32_t size)
    {
        unsigned flags = 0;
        int pos = 0;
        for (std::uint32_t i = 0; i < size; ++i) {
            if (i % 8 == 0)
                flags = buffer_[pos++];
            else
                flags <<= 1;
            if (flags & 0x80) {
                const int c = buffer_[pos++] + 256;
                out_.put(cLen_[c], cCode_[c]);
                const unsigned distance = (unsigned{buffer_[pos]} << 8) | buffer_[pos + 1];
                pos += 2;
                const int pc = distanceClass(distance);
                out_.put(ptLen_[pc], ptCode_[pc]);
                if (pc > 1)
                    out_.put(pc - 1, distance & (0xFFFFu >> (17 - pc)));
            } else {
                const int c = buffer_[pos++];
                out_.put(cLen_[c], cCode_[c]);
            }
        }
    }

    BitWriter out_;
    std::vector<std::uint8_t> buffer_;
    int pos_ = 0;
    int flagPos_ = 0;
    unsigned mask_ = 0;
    std::array<std::uint32_t, 2 * NC - 1> cFreq_{};
    std::array<std::uint32_t, 2 * NP - 1> pFreq_{};
    std::array<std::uint32_t, 2 * NT - 1> tFreq_{};
    std::array<std::uint8_t, NC> cLen_{};
    std::array<std::uint16_t, NC> cCode_{};
    std::array<std::uint8_t, NPT> ptLen_{};
    std::array<std::uint16_t, NPT> ptCode_{};
};

class Lh5Encoder {
public:
    explicit Lh5Encoder(CompThreadSafety& engine)
        : engine_(engine), blocks_(engine), text_(WindowSize, 0), head_(1 << HashBits, Nil), prev_(2 * DicSiz, Nil)
    {
    }

    void run()
    {
        remainder_ = readInto(DicSiz + MaxMatch, DicSiz);
        if (remainder_ == 0)
            return;
        pos_ = DicSiz + MaxMatch;
        insert(true, MaxChain);
        cutMatch();
        while (remainder_ > 0) {
            int lastLength = matchLength_;
            const int lastPos = matchPos_;
            // After a long match, looking one byte further rarely finds a longer one.
            advance(lastLength < MaxLazy, lastLength >= GoodLength ? MaxChain / 4 : MaxChain);
            cutMatch();
            if (matchLength_ > lastLength || lastLength < Threshold) {
                blocks_.output(text_[pos_ - 1], 0);
                continue;
            }
            // The distance is taken modulo the dictionary: a slide moves positions by exactly that.
            blocks_.output(lastLength + (256 - Threshold), static_cast<unsigned>(pos_ - lastPos - 2) & (DicSiz - 1));
            while (--lastLength > 0)
                advance(lastLength == 1, MaxChain);
            cutMatch();
        }
        blocks_.finish();
    }

private:
    // Reads up to count input bytes to offset at; the rest of the span becomes spaces.
    int readInto(int at, int count)
    {
        const int n = engine_.getInputBytes(&text_[at], count);
        std::memset(&text_[at + n], ' ', static_cast<std::size_t>(count - n));
        return n;
    }

    void cutMatch()
    {
        if (matchLength_ > remainder_)
            matchLength_ = remainder_;
    }

    void advance(bool search, int chain)
    {
        --remainder_;
        if (++pos_ == 2 * DicSiz)
            slide();
        insert(search, chain);
    }

    void slide()
    {
        std::memmove(&text_[0], &text_[DicSiz], DicSiz + MaxMatch);
        remainder_ += readInto(DicSiz + MaxMatch, DicSiz);
        pos_ = DicSiz;
        for (auto& h : head_)
            h = static_cast<std::int16_t>(h >= DicSiz ? h - DicSiz : Nil);
        for (int i = 0; i < DicSiz; ++i) {
            const int p = prev_[i + DicSiz];
            prev_[i] = static_cast<std::int16_t>(p >= DicSiz ? p - DicSiz : Nil);
        }
    }

    unsigned hash(int p) const
    {
        const std::uint32_t three = text_[p] | (unsigned{text_[p + 1]} << 8) | (unsigned{text_[p + 2]} << 16);
        return (three * 2654435761u) >> (32 - HashBits);
    }

    // Links the current position into its hash chain and, when asked, finds the longest
    // earlier match within the dictionary, the nearest among equals.
    void insert(bool search, int chain)
    {
        const unsigned h = hash(pos_);
        int candidate = head_[h];
        prev_[pos_] = static_cast<std::int16_t>(candidate);
        head_[h] = static_cast<std::int16_t>(pos_);
        matchLength_ = 0;
        if (!search)
            return;
        const int limit = pos_ - DicSiz;
        const std::uint8_t* here = &text_[pos_];
        for (; candidate >= 0 && candidate >= limit && chain > 0; --chain) {
            const std::uint8_t* there = &text_[candidate];
            if (there[matchLength_] == here[matchLength_] && there[0] == here[0]) {
                const int len = commonLength(here, there);
                if (len > matchLength_) {
                    matchLength_ = len;
                    matchPos_ = candidate;
                    if (len >= NiceLength)
                        break;
                }
            }
            candidate = prev_[candidate];
        }
        if (matchLength_ < Threshold)
            matchLength_ = 0;
    }

    // Bytes the two strings share, up to MaxMatch, compared eight at a time (little-endian loads).
    static int commonLength(const std::uint8_t* a, const std::uint8_t* b)
    {
        int len = 0;
        while (len < MaxMatch) {
            std::uint64_t x, y;
            std::memcpy(&x, a + len, 8);
            std::memcpy(&y, b + len, 8);
            if (const std::uint64_t diff = x ^ y)
                return std::min(MaxMatch, len + (std::countr_zero(diff) >> 3));
            len += 8;
        }
        return MaxMatch;
    }

    CompThreadSafety& engine_;
    BlockWriter blocks_;
    std::vector<std::uint8_t> text_;
    std::vector<std::int16_t> head_; // window positions (< 2 * DicSiz), Nil when empty
    std::vector<std::int16_t> prev_;
    int pos_ = 0;
    int remainder_ = 0;
    int matchLength_ = 0;
    int matchPos_ = 0;
};

} // namespace

void lh5Compress(CompThreadSafety& engine)
{
    auto encoder = std::make_unique<Lh5Encoder>(engine);
    encoder->run();
}

} // namespace compression
