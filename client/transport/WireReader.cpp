// Reads the typed values of a received payload, checking every length against the bytes there.
#include "client/transport/WireReader.h"

#include "client/transport/TransportErrors.h"
#include "client/transport/Utf16.h"
#include "client/transport/WireFormat.h"

#include <bit>
#include <cstring>
#include <vector>

namespace client {

using platform::Variant;

namespace {

// Builds the value from sizeof(T) bytes, least significant first, whatever the host's byte order;
// shifting an unsigned copy keeps the sign bit out of the arithmetic, and the final cast restores
// the sign.
template <typename T>
T littleEndian(const std::uint8_t* at)
{
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(at[i]) << (8 * i));
    return static_cast<T>(bits);
}

[[noreturn]] void fault(const std::string& what)
{
    throw EWireFormatError("Resposta inválida do servidor: " + what);
}

std::string typeText(std::uint32_t word)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

} // namespace

// Each reader gets its own budget of MaxValuesPerPayload values. The size of the placement storage
// is read once here, because take compares every read against it.
WireReader::WireReader(const std::uint8_t* data, std::size_t size, std::optional<Placement> placed)
    : data_(data), size_(size), valuesLeft_(wire::MaxValuesPerPayload), placed_(placed)
{
    if (placed_)
        placedSize_ = placed_->storage->bytes().size();
}

// The count is charged before anything is built, so a short block that declares huge arrays faults
// before any allocation.
void WireReader::spend(std::uint64_t values)
{
    if (values > valuesLeft_)
        fault("valores demais num bloco");
    valuesLeft_ -= values;
}

// A read that covers exactly the placed range returns the placement storage, which already holds
// those bytes, instead of the payload; a read that only overlaps it throws PlacementMismatch. With
// the range at 20 for 1000 bytes, take(1000) at 20 is redirected, and take(4) at 18 throws.
const std::uint8_t* WireReader::take(std::size_t count)
{
    if (count > size_ - at_)
        fault("dados truncados");
    const std::size_t start = at_;
    at_ += count;
    if (placed_ && count > 0 && start < placed_->at + placedSize_ && at_ > placed_->at) {
        if (start != placed_->at || count != placedSize_)
            throw PlacementMismatch();
        return placed_->storage->bytes().data();
    }
    return data_ + start;
}

std::uint32_t WireReader::word()
{
    return littleEndian<std::uint32_t>(take(4));
}

void WireReader::expectEnd() const
{
    if (!atEnd())
        fault(std::to_string(size_ - at_) + " bytes a mais no fim do bloco");
}

std::string WireReader::textData()
{
    const std::uint32_t count = word();
    // Checked before the string is allocated, so a huge count in a short block faults cheaply, and
    // count * 2 stays within the block.
    if (count > (size_ - at_) / 2)
        fault("texto maior que o bloco");
    const std::uint8_t* units = take(std::size_t{count} * 2);
    std::u16string text(count, u'\0');
    for (std::uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(littleEndian<std::uint16_t>(units + 2 * i));
    return fromUtf16(text.data(), text.size());
}

Variant WireReader::scalar(std::uint32_t type)
{
    switch (type) {
    case platform::varEmpty: return Variant();
    case platform::varNull: return Variant::null();
    case platform::varSmallint: return Variant::smallint(littleEndian<std::int16_t>(take(2)));
    case platform::varInteger: return Variant(littleEndian<std::int32_t>(take(4)));
    case platform::varSingle: return Variant::single(std::bit_cast<float>(littleEndian<std::uint32_t>(take(4))));
    case platform::varDouble: return Variant(std::bit_cast<double>(littleEndian<std::uint64_t>(take(8))));
    case platform::varCurrency: return Variant::currency(littleEndian<std::int64_t>(take(8)));
    case platform::varDate: return Variant::date(std::bit_cast<double>(littleEndian<std::uint64_t>(take(8))));
    case platform::varOleStr: return Variant(textData());
    // Any non-zero int16 reads as true, not only -1.
    case platform::varBoolean: return Variant(littleEndian<std::int16_t>(take(2)) != 0);
    case platform::varByte: return Variant::byte(*take(1));
    case wire::TypeDispatch: fault("interface remota não suportada");
    case wire::TypeUnknownInterface: fault("interface sem despacho");
    default: fault("tipo desconhecido " + typeText(type));
    }
}

// Only one-dimensional arrays are read. The count is computed in 64 bits, so extreme bounds cannot
// overflow: low 1 and high 0 give an empty array, and a high below low - 1 faults.
WireReader::ArrayBounds WireReader::arrayBounds(std::uint32_t elementType)
{
    if (elementType == platform::varEmpty || elementType == platform::varNull)
        fault("array de tipo " + typeText(elementType));
    const std::uint32_t dimensions = word();
    if (dimensions != 1)
        fault("array de " + std::to_string(dimensions) + " dimensões");
    const auto low = static_cast<std::int32_t>(word());
    const auto high = static_cast<std::int32_t>(word());
    const std::int64_t count = std::int64_t{high} - low + 1;
    if (count < 0)
        fault("limites de array invertidos");
    return {low, high, static_cast<std::uint64_t>(count)};
}

const std::uint8_t* WireReader::rawElements(const ArrayBounds& bounds, std::size_t elementSize)
{
    // The byte count must match the bounds exactly: elements 1..10 of 16-bit integers need exactly
    // 20 bytes.
    const std::uint32_t byteCount = word();
    if (bounds.count * elementSize != byteCount)
        fault("contagem de bytes do array não confere com os limites");
    return take(byteCount);
}

Variant WireReader::array(std::uint32_t elementType, int depth)
{
    const ArrayBounds bounds = arrayBounds(elementType);
    const std::int32_t low = bounds.low;
    const std::int64_t count = static_cast<std::int64_t>(bounds.count);
    // Fixed-size elements travel as one run of bytes. A byte array is copied whole and counted
    // once, by the spend in value; other types are decoded by a nested reader over the run, with
    // one value spent per element.
    if (const std::size_t size = wire::rawElementSize(elementType)) {
        const std::uint8_t* data = rawElements(bounds, size);
        if (elementType == platform::varByte) {
            Variant bytes;
            bytes.assignByteArray(low, data, bounds.count);
            return bytes;
        }
        spend(bounds.count);
        WireReader elements(data, bounds.count * size);
        Variant result = Variant::array(low, bounds.high, static_cast<std::uint16_t>(elementType));
        for (std::int64_t i = 0; i < count; ++i)
            result.put(static_cast<int>(low + i), elements.scalar(elementType));
        return result;
    }
    if (elementType != platform::varOleStr && elementType != platform::varVariant)
        fault("array de tipo " + typeText(elementType));
    // Each text or variant element starts with a 4-byte word at least, so an array that claims
    // more elements than a quarter of the bytes left faults before allocation.
    if (bounds.count > (size_ - at_) / 4)
        fault("array maior que o bloco");
    spend(bounds.count);
    Variant result = Variant::array(low, bounds.high, static_cast<std::uint16_t>(elementType));
    // Elements go through value one level deeper, so arrays of variants that hold arrays are
    // bounded by MaxNesting.
    for (std::int64_t i = 0; i < count; ++i)
        result.put(static_cast<int>(low + i), value(depth + 1));
    return result;
}

Variant WireReader::value(int depth)
{
    if (depth > wire::MaxNesting)
        fault("valores aninhados demais");
    spend(1);
    const std::uint32_t typeWord = word();
    const std::uint32_t type = typeWord & wire::TypeMask;
    // Only the type bits and the array flag may be set; a by-reference word faults here, because
    // only argument reads references.
    if ((typeWord & ~(wire::TypeMask | wire::ArrayFlag)) != 0)
        fault("palavra de tipo " + typeText(typeWord));
    if (typeWord & wire::ArrayFlag)
        return array(type, depth);
    return scalar(type);
}

// A VariantError raised while building a value becomes a format fault, so callers see one kind of
// error.
Variant WireReader::value()
{
    try {
        return value(0);
    } catch (const platform::VariantError& error) {
        fault(error.what());
    }
}

// A deferred byte-array view is copied into value on first access and then dropped, so the payload
// it points into must still be alive at that time.
Variant& WireReference::variant()
{
    if (bytes) {
        value.assignByteArray(bytes->low, bytes->data, bytes->size);
        bytes.reset();
    }
    return value;
}

// Peeks one type word and rewinds on anything but a byte array, so the caller can read the value
// another way; a match spends one value, as value would.
bool WireReader::byteArrayView(ByteArrayView& view)
{
    const std::size_t start = at_;
    if (word() != (wire::ArrayFlag | platform::varByte)) {
        at_ = start;
        return false;
    }
    spend(1);
    const ArrayBounds bounds = arrayBounds(platform::varByte);
    view = {bounds.low, rawElements(bounds, 1), bounds.count};
    return true;
}

void WireReader::valueInto(Variant& target)
{
    ByteArrayView view;
    if (byteArrayView(view)) {
        if (placed_ && view.data == placed_->storage->bytes().data()) {
            // The bytes are already in an array of their own: it becomes the target's.
            std::swap(target, *placed_->storage);
            // Reset so that later reads stop redirecting into storage the target now owns; a
            // placement serves one argument only.
            placed_.reset();
        }
        target.assignByteArray(view.low, view.data, view.size);
        return;
    }
    try {
        target = value(0);
    } catch (const platform::VariantError& error) {
        fault(error.what());
    }
}

std::int32_t WireReader::int32Value()
{
    // The fixed-type readers accept only the exact type word, with no array or reference flag.
    const std::uint32_t type = word();
    if (type != platform::varInteger)
        fault("esperado um inteiro, veio o tipo " + typeText(type));
    return littleEndian<std::int32_t>(take(4));
}

bool WireReader::boolValue()
{
    const std::uint32_t type = word();
    if (type != platform::varBoolean)
        fault("esperado um booleano, veio o tipo " + typeText(type));
    return littleEndian<std::int16_t>(take(2)) != 0;
}

std::string WireReader::textValue()
{
    const std::uint32_t type = word();
    if (type != platform::varOleStr)
        fault("esperado um texto, veio o tipo " + typeText(type));
    return textData();
}

WireReference WireReader::argument()
{
    WireReference read;
    argument(read);
    return read;
}

// Three reference forms are recognised; any other word is rewound and read as a plain value. The
// view is cleared first so a reused WireReference never keeps a stale one, and with viewBytes a
// byte array stays a view instead of being copied.
void WireReader::argument(WireReference& into, bool viewBytes)
{
    into.bytes.reset();
    const std::size_t start = at_;
    const std::uint32_t typeWord = word();
    ByteArrayView view;
    switch (typeWord) {
    case wire::RefFlag | platform::varVariant:
        if (viewBytes && byteArrayView(view))
            into.bytes = view;
        else
            valueInto(into.value);
        break;
    case wire::RefFlag | platform::varInteger:
        into.value = Variant(littleEndian<std::int32_t>(take(4)));
        break;
    case wire::RefFlag | platform::varOleStr:
        into.value = Variant(textData());
        break;
    default:
        at_ = start;
        if (viewBytes && byteArrayView(view)) {
            into.bytes = view;
            into.typeWord = platform::varByte | platform::varArray;
            return;
        }
        valueInto(into.value);
        into.typeWord = into.value.type();
        return;
    }
    // Reference forms keep their flagged word, such as 0x4003, so callers can tell them from plain
    // values.
    into.typeWord = typeWord;
}

} // namespace client
