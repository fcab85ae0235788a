// Builds the payload of a block as typed values, straight into the bytes that go on the socket.
#pragma once

#include "client/transport/WireFormat.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace client {

// Appends typed values to a block whose header is filled in by take().
class WireWriter {
public:
    explicit WireWriter(std::uint32_t signature);

    WireWriter& int32Value(std::int32_t value);
    WireWriter& boolValue(bool value);
    WireWriter& textValue(const std::string& utf8);
    // Any variant: scalars, and arrays with their bounds (raw bytes for fixed-size elements).
    WireWriter& value(const platform::Variant& value);

    // By-reference arguments of an invoke request.
    WireWriter& variantReference(const platform::Variant& value);
    WireWriter& int32Reference(std::int32_t value);
    WireWriter& textReference(const std::string& utf8);

    // Raw pieces, for replies that tests shape by hand.
    WireWriter& word(std::uint32_t value);
    WireWriter& raw(const void* data, std::size_t size);

    // The whole block, header patched with the payload length.
    std::vector<std::uint8_t> take();

private:
    void textData(const std::string& utf8);
    void arrayValue(const platform::Variant& array);
    void scalarData(std::uint16_t type, const platform::Variant& value);

    std::vector<std::uint8_t> bytes_;
};

} // namespace client
