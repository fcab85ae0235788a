// Builds the payload of a block as typed values, straight into the bytes that go on the socket.
#include "client/transport/WireWriter.h"

#include "client/transport/Utf16.h"

#include <bit>
#include <cstring>

namespace client {

using platform::Variant;

namespace {

// Converts to the unsigned type first so the right shifts are logical, then emits sizeof(T) bytes,
// lowest first: the word 0x12345678 becomes 78 56 34 12, and the int16 -1 becomes FF FF.
template <typename T>
void appendLittleEndian(std::vector<std::uint8_t>& out, T value)
{
    using Unsigned = std::make_unsigned_t<T>;
    const auto bits = static_cast<Unsigned>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

} // namespace

WireWriter::WireWriter(std::uint32_t signature)
{
    bytes_.reserve(64);
    // restart writes the header itself, so a new writer and a restarted one start from the same
    // state.
    restart(signature);
}

void WireWriter::restart(std::uint32_t signature)
{
    bytes_.clear();
    // Dropping the referred arrays of the previous block keeps them out of the next block's pieces
    // and size().
    references_.clear();
    referencedBytes_ = 0;
    appendLittleEndian(bytes_, signature);
    // The length word at offset 4 stays zero until patchLength, which take() and pieces() each
    // call, writes the real payload length there.
    appendLittleEndian(bytes_, std::uint32_t{0});
}

WireWriter& WireWriter::word(std::uint32_t value)
{
    appendLittleEndian(bytes_, value);
    return *this;
}

WireWriter& WireWriter::raw(const void* data, std::size_t size)
{
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + size);
    return *this;
}

WireWriter& WireWriter::int32Value(std::int32_t value)
{
    word(platform::varInteger);
    appendLittleEndian(bytes_, value);
    return *this;
}

WireWriter& WireWriter::boolValue(bool value)
{
    word(platform::varBoolean);
    // A boolean goes as 16 bits: true is all ones (-1), false is 0.
    appendLittleEndian(bytes_, static_cast<std::int16_t>(value ? -1 : 0));
    return *this;
}

WireWriter& WireWriter::textValue(const std::string& utf8)
{
    word(platform::varOleStr);
    textData(utf8);
    return *this;
}

// Text goes as a count of UTF-16 code units, then each unit in two little-endian bytes. "ção" is 3
// units, so a count of 3 and 6 bytes; a character outside the basic plane counts as two units.
void WireWriter::textData(const std::string& utf8)
{
    const std::u16string units = toUtf16(utf8);
    appendLittleEndian(bytes_, static_cast<std::uint32_t>(units.size()));
    for (const char16_t unit : units)
        appendLittleEndian(bytes_, static_cast<std::uint16_t>(unit));
}

WireWriter& WireWriter::value(const Variant& value)
{
    // Arrays carry their own flagged type word and bounds, so they leave before the plain type
    // word is written.
    if (value.isArray()) {
        arrayValue(value);
        return *this;
    }
    const std::uint16_t type = value.type();
    word(type);
    if (type == platform::varOleStr)
        textData(value.toText());
    else if (type != platform::varEmpty && type != platform::varNull)
        scalarData(type, value);
    return *this;
}

// Single is narrowed from the double value, while double and date go as their 64 IEEE bits. An
// unknown type throws after the caller has already appended the type word, and that word stays in
// bytes_.
void WireWriter::scalarData(std::uint16_t type, const Variant& value)
{
    switch (type) {
    case platform::varSmallint: appendLittleEndian(bytes_, value.toSmallint()); break;
    case platform::varInteger: appendLittleEndian(bytes_, value.toInt32()); break;
    case platform::varSingle:
        appendLittleEndian(bytes_, std::bit_cast<std::uint32_t>(static_cast<float>(value.toDouble())));
        break;
    case platform::varDouble: appendLittleEndian(bytes_, std::bit_cast<std::uint64_t>(value.toDouble())); break;
    case platform::varDate: appendLittleEndian(bytes_, std::bit_cast<std::uint64_t>(value.toDate())); break;
    case platform::varCurrency: appendLittleEndian(bytes_, value.toCurrency()); break;
    case platform::varBoolean: appendLittleEndian(bytes_, static_cast<std::int16_t>(value.toBool() ? -1 : 0)); break;
    case platform::varByte: bytes_.push_back(value.toByte()); break;
    default: throw platform::VariantError("Tipo de valor sem forma no fio: " + std::to_string(type));
    }
}

WireWriter& WireWriter::byteArrayValue(std::int32_t low, const std::uint8_t* data, std::size_t size)
{
    // Layout is the flagged type word, one dimension, low bound, high bound, byte count, then the
    // bytes. With low 1 and size 4096 the high bound is 4096; with size 0 it is low - 1.
    word(wire::ArrayFlag | platform::varByte);
    word(1);
    word(static_cast<std::uint32_t>(low));
    // Widening to 64 bits keeps low + size - 1 from overflowing int32 before the cast back to a
    // word.
    word(static_cast<std::uint32_t>(low + static_cast<std::int64_t>(size) - 1));
    word(static_cast<std::uint32_t>(size));
    if (size < ReferencedSize) {
        raw(data, size);
    } else {
        // The referred bytes belong right after the count word just written, at the current end of
        // bytes_. referencedBytes_ makes size() count them although they are not copied.
        references_.push_back({bytes_.size(), data, size});
        referencedBytes_ += size;
    }
    return *this;
}

void WireWriter::arrayValue(const Variant& array)
{
    const std::uint16_t element = array.elementType();
    // Byte arrays go through byteArrayValue, so large ones are referred to rather than copied.
    if (element == platform::varByte) {
        byteArrayValue(array.lowBound(), array.bytes().data(), array.bytes().size());
        return;
    }
    word(wire::ArrayFlag | element);
    word(1);
    word(static_cast<std::uint32_t>(array.lowBound()));
    word(static_cast<std::uint32_t>(array.highBound()));
    const std::size_t size = wire::rawElementSize(element);
    // Elements with no fixed size, such as variants, go one by one as full typed values, with no
    // byte count word.
    if (size == 0) {
        for (int i = array.lowBound(); i <= array.highBound(); ++i)
            value(array.get(i));
        return;
    }
    // The count word is the byte total, for example 12 for three elements of size 4. The elements
    // then follow as bare data with no type words.
    word(static_cast<std::uint32_t>(size * static_cast<std::size_t>(array.count())));
    for (int i = array.lowBound(); i <= array.highBound(); ++i)
        scalarData(element, array.get(i));
}

WireWriter& WireWriter::variantReference(const Variant& referenced)
{
    // The variant form writes its flag word followed by a complete typed value.
    word(wire::RefFlag | platform::varVariant);
    return value(referenced);
}

WireWriter& WireWriter::int32Reference(std::int32_t value)
{
    // Unlike variantReference, the int32 form has no inner type word: the flag word is followed
    // directly by the 4 data bytes.
    word(wire::RefFlag | platform::varInteger);
    appendLittleEndian(bytes_, value);
    return *this;
}

WireWriter& WireWriter::textReference(const std::string& utf8)
{
    word(wire::RefFlag | platform::varOleStr);
    textData(utf8);
    return *this;
}

void WireWriter::patchLength()
{
    // The length counts referred bytes too, because size() includes referencedBytes_, minus the
    // header.
    const auto length = static_cast<std::uint32_t>(size() - wire::BlockHeaderSize);
    for (std::size_t i = 0; i < 4; ++i)
        bytes_[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

std::vector<std::uint8_t> WireWriter::take()
{
    patchLength();
    // Moving bytes_ out leaves the writer with no usable block, so restart must come before it is
    // written again.
    if (references_.empty())
        return std::move(bytes_);
    std::vector<std::uint8_t> whole;
    whole.reserve(size());
    for (const platform::ConstBuffer& piece : pieces()) {
        const auto* begin = static_cast<const std::uint8_t*>(piece.data);
        whole.insert(whole.end(), begin, begin + piece.size);
    }
    return whole;
}

// Inline stretches and referred arrays alternate in order. One reference at offset 40 of a 60-byte
// bytes_ gives [0,40), the array, [40,60). References are in ascending offset order because each
// records bytes_.size() as it grows. The pieces point into bytes_ and pieces_, so any later append
// invalidates them.
std::span<const platform::ConstBuffer> WireWriter::pieces()
{
    patchLength();
    pieces_.clear();
    std::size_t from = 0;
    for (const Reference& reference : references_) {
        pieces_.push_back({bytes_.data() + from, reference.at - from});
        pieces_.push_back({reference.data, reference.size});
        from = reference.at;
    }
    pieces_.push_back({bytes_.data() + from, bytes_.size() - from});
    return pieces_;
}

} // namespace client
