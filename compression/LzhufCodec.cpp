// LZHUF coder and decoder: binary-tree match search over the ring, adaptive Huffman tree for
// literals and lengths, fixed prefix code for the upper six bits of a position.
#include "LzhufCodec.h"

#include "BitReader.h"
#include "BitWriter.h"
#include "CompThreadSafety.h"

#include <algorithm>
#include <array>
#include <memory>

namespace compression {

namespace {

// N is the ring size, so positions are masked with N - 1; F is the longest match; matches of
// Threshold bytes or fewer go out as literals; Nil = N marks an absent tree link.
constexpr int N = 4096;
constexpr int F = 60;
constexpr int Threshold = 2;
constexpr int Nil = N;
// Symbols 0 to 255 are literals and 256 to 313 are match lengths 3 to 60: the length is symbol -
// 253, so length 3 is symbol 256 and length 60 is symbol 313.
constexpr int NChar = 256 - Threshold + F; // 314
// A full binary tree over 314 leaves has 627 nodes, and R (626) is the root's slot.
constexpr int T = NChar * 2 - 1;           // 627
constexpr int R = T - 1;
// When the root's frequency reaches this value, update calls rebuild, which halves every count.
constexpr unsigned MaxFreq = 0x8000;

// The fixed prefix code of a position's upper six bits: lengths 3 to 8, codes ascending.
struct PositionCode {
    std::array<std::uint8_t, 64> length{};
    std::array<std::uint8_t, 64> code{};    // left-aligned in 8 bits
    std::array<std::uint8_t, 256> decodeIndex{};
    std::array<std::uint8_t, 256> decodeLength{};

    PositionCode()
    {
        // The counts add up to 64, one code per upper-six-bit value. Their Kraft sum, 1/8 + 3/16 +
        // 8/32 + 12/64 + 24/128 + 16/256, is exactly 1, so every 8-bit prefix decodes.
        constexpr int perLength[] = {1, 3, 8, 12, 24, 16}; // lengths 3..8
        unsigned next = 0;
        int index = 0;
        for (int l = 3; l <= 8; ++l) {
            for (int k = 0; k < perLength[l - 3]; ++k, ++index) {
                length[index] = static_cast<std::uint8_t>(l);
                // Codes are canonical: next counts up within a length and doubles at each longer
                // length. For example, length 3 gets 000 and length 4 then starts at 0010.
                code[index] = static_cast<std::uint8_t>(next << (8 - l));
                // Each 8-bit value that begins with this code maps to its index and length, so the
                // decoder reads 8 bits and makes one lookup. Code 000 fills entries 0 to 31.
                for (unsigned v = 0; v < (1u << (8 - l)); ++v) {
                    decodeIndex[code[index] | v] = static_cast<std::uint8_t>(index);
                    decodeLength[code[index] | v] = static_cast<std::uint8_t>(l);
                }
                ++next;
            }
            next <<= 1;
        }
    }
};

const PositionCode& positionCode()
{
    // The table is built on the first call. Initialization of a function-local static is
    // thread-safe.
    static const PositionCode table;
    return table;
}

// The adaptive Huffman tree over 314 symbols, kept ordered by frequency.
class AdaptiveTree {
public:
    AdaptiveTree()
    {
        // Leaves take slots 0 to 313 and get son_ = symbol + T. A son_ of T or more marks a leaf.
        // parent_[symbol + T] finds the leaf's slot.
        for (int i = 0; i < NChar; ++i) {
            freq_[i] = 1;
            son_[i] = i + T;
            parent_[i + T] = i;
        }
        // Each internal node j has its children in the adjacent slots son_[j] and son_[j] + 1, and
        // the first slot is always even, so the low bit of a slot tells the two children apart.
        for (int i = 0, j = NChar; j <= R; i += 2, ++j) {
            freq_[j] = freq_[i] + freq_[i + 1];
            son_[j] = i;
            parent_[i] = parent_[i + 1] = j;
        }
        // The sentinel stops update's forward scan. A root parent of 0 ends update's walk up the
        // tree.
        freq_[T] = 0xFFFF;
        parent_[R] = 0;
    }

    // The code is the path from the root; codes deeper than 16 bits go out as they are.
    void encode(BitWriter& out, int c)
    {
        std::array<std::uint8_t, T> path;
        int depth = 0;
        // The bits are collected from the leaf up to the root, then sent root first.
        int k = parent_[c + T];
        do {
            path[depth++] = static_cast<std::uint8_t>(k & 1);
            k = parent_[k];
        } while (k != R);
        while (depth > 0)
            out.put(1, path[--depth]);
        update(c);
    }

    int decode(BitReader& in)
    {
        // c is a child-pair slot, and adding the bit picks the child. Reaching a son_ value of T
        // or more means a leaf, and the symbol is that value minus T.
        int c = son_[R];
        while (c < T) {
            c += static_cast<int>(in.get(1));
            c = son_[c];
        }
        c -= T;
        update(c);
        return c;
    }

private:
    // Leaves move to the front with their counts halved, rounding up so none falls to 0 (5 becomes
    // 3). Each new parent is then inserted at its sorted position by shifting, which keeps freq_
    // nondecreasing by slot. Last, the parent links are rebuilt from son_.
    void rebuild()
    {
        int j = 0;
        for (int i = 0; i < T; ++i) {
            if (son_[i] >= T) {
                freq_[j] = (freq_[i] + 1) / 2;
                son_[j] = son_[i];
                ++j;
            }
        }
        for (int i = 0, j2 = NChar; j2 < T; i += 2, ++j2) {
            const unsigned f = freq_[i] + freq_[i + 1];
            freq_[j2] = f;
            int k = j2 - 1;
            while (f < freq_[k])
                --k;
            ++k;
            for (int m = j2; m > k; --m) {
                freq_[m] = freq_[m - 1];
                son_[m] = son_[m - 1];
            }
            freq_[k] = f;
            son_[k] = i;
        }
        for (int i = 0; i < T; ++i) {
            const int k = son_[i];
            if (k >= T)
                parent_[k] = i;
            else
                parent_[k] = parent_[k + 1] = i;
        }
    }

    void update(int c)
    {
        if (freq_[R] == MaxFreq)
            rebuild();
        c = parent_[c + T];
        do {
            // Slot order must stay sorted by frequency. If the incremented node now outweighs its
            // successor, it swaps places with the last node whose count is still below k. For
            // counts 4,4,4,5 from c, c becomes 5 and swaps with c+2.
            const unsigned k = ++freq_[c];
            int l = c + 1;
            if (k > freq_[l]) {
                while (k > freq_[++l]) {
                }
                --l;
                freq_[c] = freq_[l];
                freq_[l] = k;
                // The swap exchanges whole subtrees: the children of each node are pointed at the
                // other's slot.
                const int i = son_[c];
                parent_[i] = l;
                if (i < T)
                    parent_[i + 1] = l;
                const int j = son_[l];
                son_[l] = i;
                parent_[j] = c;
                if (j < T)
                    parent_[j + 1] = c;
                son_[c] = j;
                c = l;
            }
        } while ((c = parent_[c]) != 0);
    }

    std::array<unsigned, T + 1> freq_{};
    std::array<int, T + NChar> parent_{};
    std::array<int, T> son_{};
};

// The match-finding trees: 256 binary search trees over the ring, one per first byte.
class MatchTrees {
public:
    explicit MatchTrees(const std::uint8_t* ring) : ring_(ring)
    {
        // Slots N+1 to N+256 are the roots, one per first byte, and they use only right_. Links of
        // Nil still index a valid slot N, so writes such as parent_[Nil] do no harm.
        for (int i = N + 1; i <= N + 256; ++i)
            right_[i] = Nil;
        for (int i = 0; i < N; ++i)
            parent_[i] = Nil;
    }

    int matchLength = 0;
    int matchPosition = 0; // distance - 1

    // Inserts the string at r and finds the longest earlier match, the nearest among equals.
    void insert(int r)
    {
        // Starting with cmp = 1 makes the first step take the root's right link.
        int cmp = 1;
        const std::uint8_t* key = &ring_[r];
        int p = N + 1 + key[0];
        right_[r] = left_[r] = Nil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right_[p] == Nil) {
                    right_[p] = r;
                    parent_[r] = p;
                    return;
                }
                p = right_[p];
            } else {
                if (left_[p] == Nil) {
                    left_[p] = r;
                    parent_[r] = p;
                    return;
                }
                p = left_[p];
            }
            // ring_[p + i] may read past N; the encoder mirrors the first F - 1 bytes there so no
            // wrap is needed.
            int i = 1;
            for (; i < F; ++i)
                if ((cmp = key[i] - ring_[p + i]) != 0)
                    break;
            if (i > Threshold) {
                // This is distance minus one in the ring. For r = 10 and p = 7 the position is 2.
                const int position = ((r - p) & (N - 1)) - 1;
                if (i > matchLength) {
                    matchPosition = position;
                    if ((matchLength = i) >= F)
                        break;
                } else if (i == matchLength && position < matchPosition) {
                    matchPosition = position;
                }
            }
        }
        // A full-length match replaces the old node.
        parent_[r] = parent_[p];
        left_[r] = left_[p];
        right_[r] = right_[p];
        parent_[left_[p]] = r;
        parent_[right_[p]] = r;
        if (right_[parent_[p]] == p)
            right_[parent_[p]] = r;
        else
            left_[parent_[p]] = r;
        parent_[p] = Nil;
    }

    void remove(int p)
    {
        if (parent_[p] == Nil)
            return;
        int q;
        if (right_[p] == Nil) {
            q = left_[p];
        } else if (left_[p] == Nil) {
            q = right_[p];
        } else {
            q = left_[p];
            if (right_[q] != Nil) {
                do {
                    q = right_[q];
                } while (right_[q] != Nil);
                right_[parent_[q]] = left_[q];
                parent_[left_[q]] = parent_[q];
                left_[q] = left_[p];
                parent_[left_[p]] = q;
            }
            right_[q] = right_[p];
            parent_[right_[p]] = q;
        }
        parent_[q] = parent_[p];
        if (right_[parent_[p]] == p)
            right_[parent_[p]] = q;
        else
            left_[parent_[p]] = q;
        parent_[p] = Nil;
    }

private:
    const std::uint8_t* ring_;
    std::array<int, N + 1> left_{};
    std::array<int, N + 257> right_{};
    std::array<int, N + 1> parent_{};
};

struct Encoder {
    explicit Encoder(CompThreadSafety& engine) : engine(engine), out(engine), trees(ring.data()) {}

    bool read(std::uint8_t& b)
    {
        // The fetched byte counts only if endOfInput is still false after the fetch.
        b = static_cast<std::uint8_t>(engine.getInputByte());
        return !engine.endOfInput();
    }

    void encodePosition(int position)
    {
        const PositionCode& table = positionCode();
        const int upper = position >> 6;
        // The code is left-aligned in the table, so it is shifted right to its length before being
        // written. The low six bits follow raw.
        out.put(table.length[upper], table.code[upper] >> (8 - table.length[upper]));
        out.put(6, static_cast<std::uint32_t>(position & 0x3F));
    }

    void run()
    {
        int s = 0;
        // The decoder also starts at N - F with a ring of spaces, so matches into that
        // space-filled prefill decode the same way.
        int r = N - F;
        ring.fill(' ');
        int len = 0;
        std::uint8_t b;
        while (len < F && read(b))
            ring[r + len++] = b;
        if (len == 0)
            return;
        // The F strings before r, all spaces, are inserted so the first bytes can match them. Only
        // the match for r itself is used.
        for (int i = 1; i <= F; ++i)
            trees.insert(r - i);
        trees.insert(r);
        do {
            // Near the end, the match is clipped to the bytes still in the lookahead.
            if (trees.matchLength > len)
                trees.matchLength = len;
            if (trees.matchLength <= Threshold) {
                // A match this short is sent as one literal and advances one byte.
                trees.matchLength = 1;
                tree.encode(out, ring[r]);
            } else {
                tree.encode(out, 255 - Threshold + trees.matchLength);
                encodePosition(trees.matchPosition);
            }
            const int lastMatchLength = trees.matchLength;
            int i = 0;
            for (; i < lastMatchLength && read(b); ++i) {
                trees.remove(s);
                ring[s] = b;
                // The first F - 1 bytes are mirrored past N for MatchTrees' comparisons.
                if (s < F - 1)
                    ring[s + N] = b;
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                trees.insert(r);
            }
            // After the input ends, the window keeps sliding without new bytes, and len shrinks
            // until the lookahead is empty.
            while (i++ < lastMatchLength) {
                trees.remove(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len)
                    trees.insert(r);
            }
        } while (len > 0);
        out.flushPartialByte();
    }

    CompThreadSafety& engine;
    BitWriter out;
    std::array<std::uint8_t, N + F - 1> ring{};
    MatchTrees trees;
    AdaptiveTree tree;
};

} // namespace

void lzhCompress(CompThreadSafety& engine)
{
    // The encoder's arrays come to about 50 KB and are allocated on the heap.
    auto encoder = std::make_unique<Encoder>(engine);
    encoder->run();
}

void lzhExpand(CompThreadSafety& engine, int count)
{
    // count is the number of bytes to produce.
    if (count <= 0)
        return;
    auto tree = std::make_unique<AdaptiveTree>();
    BitReader in(engine);
    const PositionCode& table = positionCode();
    std::array<std::uint8_t, N> ring;
    ring.fill(' ');
    unsigned r = N - F;
    while (count > 0) {
        const int c = tree->decode(in);
        if (c < 256) {
            engine.putOutputByte(static_cast<std::uint8_t>(c));
            ring[r++ & (N - 1)] = static_cast<std::uint8_t>(c);
            --count;
            continue;
        }
        unsigned i = in.get(8);
        const unsigned upper = table.decodeIndex[i];
        // The code length is l and 8 bits are already read, so l - 2 more bits complete the code
        // plus 6 low bits. For l = 3, one extra bit is read.
        for (int extra = table.decodeLength[i] - 2; extra > 0; --extra)
            i = (i << 1) + in.get(1);
        const unsigned position = (upper << 6) | (i & 0x3F);
        // r is never reduced; unsigned wraparound stays correct because every use is masked and N
        // divides 2^32.
        unsigned from = r - position - 1;
        // A match never runs past the entry's size.
        const int length = std::min(c - 255 + Threshold, count);
        // The copy goes byte by byte so overlapping matches repeat recent output: distance 1 and
        // length 5 repeat one byte five times.
        for (int k = 0; k < length; ++k) {
            const std::uint8_t b = ring[from++ & (N - 1)];
            engine.putOutputByte(b);
            ring[r++ & (N - 1)] = b;
        }
        count -= length;
    }
}

} // namespace compression
