// Reads the typed values of a received payload, checking every length against the bytes there.
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace client {

// A by-reference argument as an invoke request carries it: its type word and value.
struct WireReference {
    std::uint32_t typeWord = 0;  // 0x400C, 0x4003 or 0x4008, or a plain type word for by-value
    platform::Variant value;
};

// Reads values from a payload it does not own. Every fault raises EWireFormatError.
class WireReader {
public:
    WireReader(const std::uint8_t* data, std::size_t size);

    platform::Variant value();
    std::int32_t int32Value();
    bool boolValue();
    std::string textValue();
    // An invoke argument: a plain value, or one of the three by-reference forms.
    WireReference argument();

    bool atEnd() const { return at_ == size_; }
    // Bytes left after the expected values are a fault.
    void expectEnd() const;

private:
    platform::Variant value(int depth);
    platform::Variant scalar(std::uint32_t type);
    platform::Variant array(std::uint32_t elementType, int depth);
    std::string textData();
    std::uint32_t word();
    const std::uint8_t* take(std::size_t count);
    void spend(std::uint64_t values);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::uint64_t valuesLeft_;
};

} // namespace client
