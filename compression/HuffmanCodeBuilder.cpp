// Huffman code construction by a frequency heap, with code lengths folded to 16 bits.
#include "HuffmanCodeBuilder.h"

#include <vector>

namespace compression {

namespace {

// Keeps a 1-based min-heap of node indexes ordered by freq_. Merged nodes are numbered from n
// upward and their frequencies are stored in freq_ past the symbols, which is why freq_ needs 2n-1
// entries. left_ and right_ record each merged node's two children.
class Builder {
public:
    Builder(int n, std::uint32_t* freq) : n_(n), freq_(freq), heap_(n + 1), left_(2 * n), right_(2 * n) {}

    int build(std::uint8_t* lengths, std::uint16_t* codes)
    {
        int heapSize = 0;
        // With no symbol used, this leaves heap_[1] at 0, so the returned root is 0.
        heap_[1] = 0;
        for (int i = 0; i < n_; ++i) {
            lengths[i] = 0;
            if (freq_[i])
                heap_[++heapSize] = i;
        }
        if (heapSize < 2) {
            codes[heap_[1]] = 0;
            return heap_[1];
        }
        heapSize_ = heapSize;
        for (int i = heapSize / 2; i >= 1; --i)
            downHeap(i);
        std::vector<int> order;
        int avail = n_;
        int k = 0;
        do {
            // Pops the two smallest nodes i and j and replaces them with their merged node k.
            // Leaves are appended to order as they are popped, so order lists symbols by rising
            // frequency. For example, frequencies a=1, b=1, c=2 merge a and b into node n with 2,
            // then c and n into the root.
            const int i = heap_[1];
            if (i < n_)
                order.push_back(i);
            heap_[1] = heap_[heapSize_--];
            downHeap(1);
            const int j = heap_[1];
            if (j < n_)
                order.push_back(j);
            k = avail++;
            freq_[k] = freq_[i] + freq_[j];
            heap_[1] = k;
            downHeap(1);
            left_[k] = i;
            right_[k] = j;
        } while (heapSize_ > 1);
        makeLengths(k, order, lengths);
        makeCodes(lengths, codes);
        return k;
    }

private:
    void downHeap(int i)
    {
        const int k = heap_[i];
        int j;
        // Sifts down toward the smaller child. On a tie the parent stays, because the test uses
        // <=.
        while ((j = 2 * i) <= heapSize_) {
            if (j < heapSize_ && freq_[heap_[j]] > freq_[heap_[j + 1]])
                ++j;
            if (freq_[k] <= freq_[heap_[j]])
                break;
            heap_[i] = heap_[j];
            i = j;
        }
        heap_[i] = k;
    }

    void countLengths(int node, int depth)
    {
        if (node < n_) {
            // Leaves deeper than 16 are counted at 16, which makes the scaled sum exceed 2^16.
            ++lengthCount_[depth < 16 ? depth : 16];
            return;
        }
        countLengths(left_[node], depth + 1);
        countLengths(right_[node], depth + 1);
    }

    // Leaves deeper than 16 are moved up, then the lengths go to the symbols in order of
    // rising frequency, longest first.
    void makeLengths(int root, const std::vector<int>& order, std::uint8_t* lengths)
    {
        for (auto& c : lengthCount_)
            c = 0;
        countLengths(root, 0);
        std::uint32_t cum = 0;
        // cum is the Kraft sum scaled by 2^16, and a complete tree gives exactly 2^16.
        for (int i = 16; i > 0; --i)
            cum += lengthCount_[i] << (16 - i);
        // Each step removes one length-16 leaf, which is worth 1. It also turns one shorter leaf
        // of length i into two of length i+1, which is worth the same. So cum falls by exactly 1
        // per step until the code is complete.
        while (cum != (1u << 16)) {
            --lengthCount_[16];
            for (int i = 15; i > 0; --i) {
                if (lengthCount_[i] != 0) {
                    --lengthCount_[i];
                    lengthCount_[i + 1] += 2;
                    break;
                }
            }
            --cum;
        }
        // The lengths counted from 16 down are handed out along order, so the rarest symbols get
        // the longest codes.
        std::size_t next = 0;
        for (int i = 16; i > 0; --i)
            for (std::uint32_t c = lengthCount_[i]; c > 0; --c)
                lengths[order[next++]] = static_cast<std::uint8_t>(i);
    }

    // Builds canonical codes: codes of equal length are consecutive in symbol order, each length
    // starting where the shorter ones end, shifted left. For example, lengths {1,2,2} give codes
    // 0, 10 and 11.
    void makeCodes(const std::uint8_t* lengths, std::uint16_t* codes)
    {
        std::uint32_t count[17] = {};
        for (int i = 0; i < n_; ++i)
            ++count[lengths[i]];
        std::uint32_t start[18] = {};
        for (int i = 1; i <= 16; ++i)
            start[i + 1] = (start[i] + count[i]) << 1;
        for (int i = 0; i < n_; ++i)
            if (lengths[i])
                codes[i] = static_cast<std::uint16_t>(start[lengths[i]]++);
    }

    int n_;
    std::uint32_t* freq_;
    std::vector<int> heap_;
    std::vector<int> left_;
    std::vector<int> right_;
    int heapSize_ = 0;
    std::uint32_t lengthCount_[17] = {};
};

} // namespace

int makeHuffmanCode(int n, std::uint32_t* freq, std::uint8_t* lengths, std::uint16_t* codes)
{
    return Builder(n, freq).build(lengths, codes);
}

} // namespace compression

