// Writes bit fields most significant bit first into the codec engine's output.
#pragma once

#include "CompThreadSafety.h"

#include <array>
#include <bit>
#include <cstdint>

namespace compression {

// Whole bytes gather, 32 bits at a time, in a buffer of the writer's own and reach the engine a
// block at a time; a coder ends with flush() (whole bytes only) or flushPartialByte().
class BitWriter {
public:
    explicit BitWriter(CompThreadSafety& engine) : engine_(engine) {}

    // Appends the low count bits of value (count 0..32).
    void put(int count, std::uint32_t value)
    {
        if (count > 0)
            putCode(count, value & (0xFFFFFFFFu >> (32 - count)));
    }

    // The same for a value that has no bits above its count (a code of that length), and any
    // count up to 32 including 0.
    void putCode(int count, std::uint32_t value)
    {
        pending_ = (pending_ << count) | value;
        pendingBits_ += count;
        if (pendingBits_ >= 32) {
            pendingBits_ -= 32;
            if (words_ == buffer_.size())
                drain(words_ * 4);
            buffer_[words_++] = bigEndian(static_cast<std::uint32_t>(pending_ >> pendingBits_));
        }
    }

    // Hands every whole byte to the engine; bits short of a byte stay behind.
    void flush()
    {
        std::array<std::uint8_t, 4> tail{};
        int bytes = 0;
        while (pendingBits_ >= 8) {
            pendingBits_ -= 8;
            tail[static_cast<std::size_t>(bytes++)] = static_cast<std::uint8_t>(pending_ >> pendingBits_);
        }
        drain(words_ * 4);
        engine_.putOutputBytes(tail.data(), bytes);
    }

    // Also writes a last partly filled byte, padded with zero bits.
    void flushPartialByte()
    {
        flush();
        if (pendingBits_ > 0) {
            const auto last = static_cast<std::uint8_t>(pending_ << (8 - pendingBits_));
            engine_.putOutputBytes(&last, 1);
            pendingBits_ = 0;
        }
    }

private:
    static std::uint32_t bigEndian(std::uint32_t word)
    {
        if constexpr (std::endian::native == std::endian::little)
            return __builtin_bswap32(word);
        return word;
    }

    void drain(std::size_t bytes)
    {
        engine_.putOutputBytes(reinterpret_cast<const std::uint8_t*>(buffer_.data()), static_cast<int>(bytes));
        words_ = 0;
    }

    CompThreadSafety& engine_;
    std::uint64_t pending_ = 0;
    int pendingBits_ = 0;
    std::array<std::uint32_t, 1024> buffer_;
    std::size_t words_ = 0;
};

} // namespace compression
