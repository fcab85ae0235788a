// LH5 encoder: hash chains on four bytes with one-step lazy matching, and block output with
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compression {

namespace {

using namespace lh5;

constexpr int WindowSize = 2 * DicSiz + MaxMatch + 8; // the last compare reads 8 bytes
constexpr int HashBits = 14;
constexpr int MaxChain = 48;
constexpr int MaxLazy = 8;
constexpr int NiceLength = 20;  // a match this long ends the search
constexpr int GoodLength = 8;   // after a match this long, a quarter of the chain is searched
constexpr std::uint16_t Nil = 0;

// The pending codes of one block and their frequencies, written out as a block.
class BlockWriter {
public:
    explicit BlockWriter(CompThreadSafety& engine) : out_(engine) {}

    void literal(int c)
    {
        startItem();
        codes_[items_++] = static_cast<std::uint16_t>(c);
        ++cFreq_[c];
    }

    // A match of code (length + 253) at the distance.
    void match(int code, unsigned distance)
    {
        startItem();
        codes_[items_] = static_cast<std::uint16_t>(code);
        distances_[items_++] = static_cast<std::uint16_t>(distance);
        ++matches_;
        ++cFreq_[code];
        ++pFreq_[std::bit_width(distance)];
    }

    void finish()
    {
        sendBlock();
        out_.put(7, 0);
        out_.flush();
    }

private:
    // Blocks end where the coder's pending-code buffer would fill: items go eight to a group,
    // each group behind a flag byte, a literal taking one byte and a match three; when a new
    // group is due and 16360 or more bytes are pending, the block is sent first.
    void startItem()
    {
        if (items_ % 8 == 0 && items_ + 2 * matches_ + items_ / 8 >= PendingSize - 3 * 8) {
            sendBlock();
            items_ = 0;
            matches_ = 0;
        }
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
        writeCodes();
        std::fill(cFreq_.begin(), cFreq_.end(), 0);
        std::fill(pFreq_.begin(), pFreq_.end(), 0);
    }

    void writeCodes()
    {
        // Codes fit their lengths (a length of 0, one symbol in the block, writes nothing).
        for (int i = 0; i < items_; ++i) {
            const int c = codes_[i];
            out_.putCode(cLen_[c], cCode_[c]);
            if (c < 256)
                continue;
            const unsigned distance = distances_[i];
            const int pc = std::bit_width(distance);
            out_.putCode(ptLen_[pc], ptCode_[pc]);
            if (pc > 1)
                out_.putCode(pc - 1, distance & ((1u << (pc - 1)) - 1));
        }
    }

    BitWriter out_;
    // The pending items: character codes, and the distance of each match.
    std::array<std::uint16_t, PendingSize> codes_;
    std::array<std::uint16_t, PendingSize> distances_;
    int items_ = 0;
    int matches_ = 0;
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
        : engine_(engine), blocks_(engine)
    {
        // Every window byte a compare reads is read in first, but for the padding at the end;
        // a chain reaches only positions whose link was set.
        std::fill(text_.begin() + 2 * DicSiz + MaxMatch, text_.end(), 0);
        head_.fill(Nil);
    }

    void run()
    {
        int remainder = readInto(DicSiz + MaxMatch, DicSiz);
        if (remainder == 0)
            return;
        int pos = DicSiz + MaxMatch;
        Match match = insert(pos, true, MaxChain);
        match.cut(remainder);
        while (remainder > 0) {
            const Match last = match;
            // After a long match, looking one byte further rarely finds a longer one.
            match = advance(pos, remainder, last.length < MaxLazy, last.length >= GoodLength ? MaxChain / 4 : MaxChain);
            match.cut(remainder);
            if (match.length > last.length || last.length < Threshold) {
                blocks_.literal(text_[pos - 1]);
                continue;
            }
            // The distance is taken modulo the dictionary: a slide moves positions by exactly that.
            blocks_.match(last.length + (256 - Threshold), static_cast<unsigned>(pos - last.position - 2) & (DicSiz - 1));
            for (int left = last.length - 1; left > 0; --left)
                match = advance(pos, remainder, left == 1, MaxChain);
            match.cut(remainder);
        }
        blocks_.finish();
    }

private:
    struct Match {
        int length = 0;
        int position = 0;
        void cut(int remainder) { length = std::min(length, remainder); }
    };

    // Reads up to count input bytes to offset at; the rest of the span becomes spaces.
    int readInto(int at, int count)
    {
        const int n = engine_.getInputBytes(&text_[at], count);
        std::memset(&text_[at + n], ' ', static_cast<std::size_t>(count - n));
        return n;
    }

    Match advance(int& pos, int& remainder, bool search, int chain)
    {
        --remainder;
        if (++pos == 2 * DicSiz) {
            slide();
            pos = DicSiz;
            remainder += readInto(DicSiz + MaxMatch, DicSiz);
        }
        return insert(pos, search, chain);
    }

    // Moves the window down by the dictionary's size; positions that leave it become Nil.
    void slide()
    {
        std::memmove(&text_[0], &text_[DicSiz], DicSiz + MaxMatch);
        slideDown(head_.data(), head_.data(), head_.size());
        slideDown(prev_.data() + DicSiz, prev_.data(), DicSiz);
    }

    // to[i] = from[i] - DicSiz, or 0 (Nil) for positions at or below DicSiz.
    static void slideDown(const std::uint16_t* from, std::uint16_t* to, std::size_t count)
    {
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i dictionary = _mm_set1_epi16(static_cast<short>(DicSiz));
        for (; count - i >= 8; i += 8) {
            const __m128i positions = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_subs_epu16(positions, dictionary));
        }
#endif
        for (; i < count; ++i)
            to[i] = static_cast<std::uint16_t>(from[i] > DicSiz ? from[i] - DicSiz : Nil);
    }

    static std::uint32_t load32(const std::uint8_t* p)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

    static std::uint16_t load16(const std::uint8_t* p)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }

    // Links the position into the chain of its first four bytes and, when asked, finds the
    // longest earlier match within the dictionary, the nearest among equals.
    Match insert(int pos, bool search, int chain)
    {
        const std::uint8_t* text = text_.data();
        const std::uint8_t* here = text + pos;
        const std::uint32_t start = load32(here);
        const unsigned h = (start * 2654435761u) >> (32 - HashBits);
        int candidate = head_[h];
        prev_[pos] = static_cast<std::uint16_t>(candidate);
        head_[h] = static_cast<std::uint16_t>(pos);
        Match found;
        if (!search)
            return found;
        // Chains hold positions sharing a hash; a candidate is worth comparing only when it
        // has the same first bytes and could pass the best so far at its end.
        const std::uint16_t* prev = prev_.data();
        const int limit = pos - DicSiz;
        if (candidate <= limit)
            return found;
        int best = Threshold - 1;
        std::uint16_t end = load16(here + best - 1);
        const std::uint8_t* candidateEnds = text + best - 1;
        for (;;) {
            const std::uint8_t* there = text + candidate;
            if (load16(candidateEnds + candidate) == end && ((load32(there) ^ start) & 0xFFFFFFu) == 0) {
                const int length = commonLength(here, there);
                if (length > best) {
                    best = length;
                    found.position = candidate;
                    if (length >= NiceLength)
                        break;
                    end = load16(here + best - 1);
                    candidateEnds = text + best - 1;
                }
            }
            if (--chain == 0)
                break;
            candidate = prev[candidate];
            if (candidate <= limit)
                break;
        }
        if (best >= Threshold)
            found.length = best;
        return found;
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
    std::array<std::uint8_t, WindowSize> text_;
    // Window positions (below 2 * DicSiz); Nil, position 0, is never a candidate.
    std::array<std::uint16_t, 1 << HashBits> head_;
    std::array<std::uint16_t, 2 * DicSiz> prev_;
};

} // namespace

void lh5Compress(CompThreadSafety& engine)
{
    auto encoder = std::make_unique<Lh5Encoder>(engine);
    encoder->run();
}

} // namespace compression
