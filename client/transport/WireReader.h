// Reads the typed values of a received payload, checking every length against the bytes there.
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace client {

// A byte array left where it lies in the payload: its low bound and its bytes.
struct ByteArrayView {
    std::int32_t low = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// A by-reference argument as an invoke request carries it: its type word and value. A byte
// array read as a view is in `bytes`, and `value` then holds nothing that counts.
struct WireReference {
    std::uint32_t typeWord = 0;  // 0x400C, 0x4003 or 0x4008, or a plain type word for by-value
    platform::Variant value;
    std::optional<ByteArrayView> bytes;

    // The argument as a variant; a viewed byte array is copied into `value` first.
    platform::Variant& variant();
};

// Reads values from a payload it does not own. Every fault raises EWireFormatError.
class WireReader {
public:
    // Payload bytes that were received elsewhere: from `at` on, the storage's byte array holds
    // them. A byte array read there into a variable takes the storage's array itself.
    struct Placement {
        std::size_t at = 0;
        platform::Variant* storage = nullptr;
    };
    // The payload holds something else where the placed bytes are: read it again whole.
    class PlacementMismatch : public std::exception {
    public:
        const char* what() const noexcept override { return "placed bytes mismatch"; }
    };

    WireReader(const std::uint8_t* data, std::size_t size, std::optional<Placement> placed = {});

    platform::Variant value();
    // The same into an existing variable: a byte array goes into the storage it already has.
    void valueInto(platform::Variant& target);
    std::int32_t int32Value();
    bool boolValue();
    std::string textValue();
    // An invoke argument: a plain value, or one of the three by-reference forms.
    WireReference argument();
    // The same into an existing argument, whose byte array storage is reused; with viewBytes a
    // byte array is not copied but viewed where it lies (valid while the payload is).
    void argument(WireReference& into, bool viewBytes = false);

    bool atEnd() const { return at_ == size_; }
    // Bytes left after the expected values are a fault.
    void expectEnd() const;

private:
    struct ArrayBounds {
        std::int32_t low;
        std::int32_t high;
        std::uint64_t count;
    };

    platform::Variant value(int depth);
    platform::Variant scalar(std::uint32_t type);
    platform::Variant array(std::uint32_t elementType, int depth);
    ArrayBounds arrayBounds(std::uint32_t elementType);
    // Reads a byte array value as a view; false, reading nothing, when the next value is another.
    bool byteArrayView(ByteArrayView& view);
    // The byte count and the elements of an array of fixed-size elements.
    const std::uint8_t* rawElements(const ArrayBounds& bounds, std::size_t elementSize);
    std::string textData();
    std::uint32_t word();
    const std::uint8_t* take(std::size_t count);
    void spend(std::uint64_t values);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::uint64_t valuesLeft_;
    std::optional<Placement> placed_;
    std::size_t placedSize_ = 0;
};

} // namespace client
