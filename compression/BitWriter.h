// Writes bit fields most significant bit first into the codec engine's output.
#pragma once

#include "CompThreadSafety.h"

#include <cstdint>

namespace compression {

class BitWriter {
public:
    explicit BitWriter(CompThreadSafety& engine) : engine_(engine) {}

    // Appends the low count bits of value (count 0..32).
    void put(int count, std::uint32_t value)
    {
        if (count == 0)
            return;
        pending_ = (pending_ << count) | (value & (0xFFFFFFFFu >> (32 - count)));
        pendingBits_ += count;
        while (pendingBits_ >= 8) {
            pendingBits_ -= 8;
            engine_.putOutputByte(static_cast<std::uint8_t>(pending_ >> pendingBits_));
        }
    }

    // Writes a last partly filled byte, padded with zero bits.
    void flushPartialByte()
    {
        if (pendingBits_ > 0)
            engine_.putOutputByte(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
        pendingBits_ = 0;
    }

private:
    CompThreadSafety& engine_;
    std::uint64_t pending_ = 0;
    int pendingBits_ = 0;
};

} // namespace compression
