// The codec engine: buffered byte input and output for one entry, with checksum, key
// scrambling, progress, the output budget, and the run of one method over them.
#pragma once

#include "Stream.h"

#include <array>
#include <cstdint>
#include <functional>

namespace compression {

// Receives the percentage done (0..100); setting it to -1 stops the entry's input.
using ProgressHandler = std::function<void(int& percentageDone)>;

// a*100 div b for small b, a div (b div 100) for large b, as the progress reports count.
int percentOf(std::int64_t a, std::int64_t b);

class CompThreadSafety {
public:
    static constexpr int BufferSize = 8192;

    struct Run {
        Stream* dest = nullptr;
        Stream* source = nullptr;
        bool unscramble = false;     // the entry's lock flag is 2
        bool expanding = false;
        int method = 0;
        std::int32_t outputCount = 0; // uncompressed size when expanding
        std::int32_t inputCount = 0;  // bytes the source delivers for this entry
        std::int32_t key = 0;
        ProgressHandler progress;
    };

    // Codes or decodes one entry; returns the number of output bytes and sets checksum to
    // the byte sum of the uncompressed data. A method no codec serves reads and writes nothing.
    std::int32_t runMethod(const Run& run, std::int32_t& checksum);

    // Next input byte; 0 with endOfInput() set when there is none.
    int getInputByte()
    {
        if (inPos_ == inEnd_ && !refill())
            return 0;
        std::uint8_t b = input_[inPos_++];
        inputSum_ += b;
        return unscrambleOnRead_ ? keyXorByte(b) : b;
    }

    void putOutputByte(std::uint8_t b)
    {
        if (outputBudget_ <= 0)
            overBudget();
        --outputBudget_;
        if (outPos_ == BufferSize)
            flushOutput();
        if (scrambleOnWrite_)
            b = keyXorByte(b);
        output_[outPos_++] = b;
        outputSum_ += b;
        ++outputCount_;
    }

    // Writes the bytes as count calls of putOutputByte would, a block at a time (an entry
    // that outgrows its budget stops before any of them is written).
    void putOutputBytes(const std::uint8_t* bytes, int count);

    // Takes up to count input bytes at once, as count calls of getInputByte would; returns
    // how many were taken (fewer only at the end of the input).
    int getInputBytes(std::uint8_t* out, int count);

    // Moves every remaining input byte to the output in blocks (the store method).
    void copyRemainingInput();

    bool endOfInput() const { return endOfInput_; }
    std::int32_t outputCount() const { return outputCount_; }
    // Output bytes the entry may still receive (the uncompressed size left when expanding).
    std::int32_t outputBudget() const { return outputBudget_; }

    std::uint8_t keyXorByte(std::uint8_t b)
    {
        b ^= keyBytes_[keyIndex_];
        keyIndex_ = (keyIndex_ + 1) & 3;
        return b;
    }

private:
    bool refill();
    void flushOutput();
    [[noreturn]] void overBudget() const;
    void reset(const Run& run);

    Stream* source_ = nullptr;
    Stream* dest_ = nullptr;
    bool expanding_ = false;
    bool endOfInput_ = false;
    std::array<std::uint8_t, BufferSize> input_{};
    int inPos_ = 0;
    int inEnd_ = 0;
    std::array<std::uint8_t, BufferSize> output_{};
    int outPos_ = 0;
    std::uint32_t inputSum_ = 0;
    std::uint32_t outputSum_ = 0;
    std::int32_t inputRemaining_ = 0;
    std::int32_t readChunk_ = BufferSize;
    std::int32_t inputTaken_ = 0;
    std::int32_t outputCount_ = 0;
    bool unscrambleOnRead_ = false;
    bool scrambleOnWrite_ = false;
    std::array<std::uint8_t, 4> keyBytes_{};
    int keyIndex_ = 0;
    std::int32_t outputBudget_ = 0;
    ProgressHandler progress_;
};

} // namespace compression
