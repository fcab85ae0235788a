// Reads bit fields most significant bit first from the codec engine's input. Past the end of
// the input it reads zero bits, but consuming them means the coded data was cut short.
#pragma once

#include "CompThreadSafety.h"
#include "CompressionErrors.h"

#include <cstdint>

namespace compression {

class BitReader {
public:
    explicit BitReader(CompThreadSafety& engine) : engine_(engine) {}

    // The next 16 bits without consuming them.
    std::uint32_t peek16()
    {
        if (bits_ < 16)
            fill();
        return static_cast<std::uint32_t>(buffer_ >> 48);
    }

    void skip(int count)
    {
        if (bits_ < count)
            fill();
        if (count > bits_ - paddingBits_)
            throw ECorruptData();
        buffer_ <<= count;
        bits_ -= count;
    }

    // Consumes and returns count bits (0..16).
    std::uint32_t get(int count)
    {
        if (count == 0)
            return 0;
        const std::uint32_t value = peek16() >> (16 - count);
        skip(count);
        return value;
    }

private:
    // Tops the buffer up with as many whole bytes as fit, taken from the engine at once.
    void fill()
    {
        const int wanted = (64 - bits_) / 8;
        std::uint8_t bytes[8] = {};
        const int got = atEnd_ ? 0 : engine_.getInputBytes(bytes, wanted);
        if (got < wanted) {
            atEnd_ = true;
            paddingBits_ += 8 * (wanted - got);
        }
        for (int i = 0; i < wanted; ++i) {
            buffer_ |= std::uint64_t{bytes[i]} << (56 - bits_);
            bits_ += 8;
        }
    }

    CompThreadSafety& engine_;
    std::uint64_t buffer_ = 0;   // next bits at the top
    int bits_ = 0;               // bits held, the padding included
    int paddingBits_ = 0;        // zero bits held past the end of the input
    bool atEnd_ = false;
};

} // namespace compression
