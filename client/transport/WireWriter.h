// Builds the payload of a block as typed values, straight into the bytes that go on the socket.
#pragma once

#include "client/transport/WireFormat.h"
#include "platform/Socket.h"
#include "platform/Variant.h"

#include <span>

#include <cstdint>
#include <string>
#include <vector>

namespace client {

// Appends typed values to a block whose header is filled in by take() or pieces(). The bytes
// of a large byte array are not copied: the block refers to the variant's own storage, which
// must stay as it is until the block is sent or taken.
class WireWriter {
public:
    explicit WireWriter(std::uint32_t signature);
    // Starts a new block, keeping the storage.
    void restart(std::uint32_t signature);

    WireWriter& int32Value(std::int32_t value);
    WireWriter& boolValue(bool value);
    WireWriter& textValue(const std::string& utf8);
    // Any variant: scalars, and arrays with their bounds (raw bytes for fixed-size elements).
    WireWriter& value(const platform::Variant& value);
    // A byte array value low..low+size-1 of these bytes, which must stay as they are until the
    // block is sent or taken.
    WireWriter& byteArrayValue(std::int32_t low, const std::uint8_t* data, std::size_t size);

    // By-reference arguments of an invoke request.
    WireWriter& variantReference(const platform::Variant& value);
    WireWriter& int32Reference(std::int32_t value);
    WireWriter& textReference(const std::string& utf8);

    // Raw pieces, for replies that tests shape by hand.
    WireWriter& word(std::uint32_t value);
    WireWriter& raw(const void* data, std::size_t size);

    // The whole block, header patched with the payload length.
    std::vector<std::uint8_t> take();
    // The block as the pieces to send one after the other, header patched; valid until the
    // writer changes.
    std::span<const platform::ConstBuffer> pieces();
    // Bytes of the whole block, header included.
    std::size_t size() const { return bytes_.size() + referencedBytes_; }

private:
    // Byte arrays at least this long are referred to, not copied.
    static constexpr std::size_t ReferencedSize = 512;
    struct Reference {
        std::size_t at;   // where in bytes_ the referred bytes belong
        const std::uint8_t* data;
        std::size_t size;
    };

    void textData(const std::string& utf8);
    void arrayValue(const platform::Variant& array);
    void scalarData(std::uint16_t type, const platform::Variant& value);
    void patchLength();

    std::vector<std::uint8_t> bytes_;
    std::vector<Reference> references_;
    std::size_t referencedBytes_ = 0;
    std::vector<platform::ConstBuffer> pieces_;
};

} // namespace client
