// Conversion of the C interface's MirrantVariant into the library's own variant.
#include "client/library/VariantBridge.h"

#include <cstdint>
#include <string>

namespace client {

namespace {

// The library takes arrays of at most 14 elements; anything far larger is a caller's fault
// that must not turn into a huge allocation or a walk through foreign memory.
constexpr std::int64_t MaxArrayElements = 4096;
constexpr int MaxDepth = 4;

platform::Variant convert(const MirrantVariant& value, int depth)
{
    switch (value.type) {
    case MIRRANT_VT_EMPTY:
        return {};
    case MIRRANT_VT_NULL:
        return platform::Variant::null();
    case MIRRANT_VT_INT32:
        return platform::Variant(value.value.int32);
    case MIRRANT_VT_DOUBLE:
        return platform::Variant(value.value.real);
    case MIRRANT_VT_DATE:
        return platform::Variant::date(value.value.real);
    case MIRRANT_VT_TEXT:
        return platform::Variant(std::string(value.value.text ? value.value.text : ""));
    case MIRRANT_VT_BOOL:
        return platform::Variant(value.value.boolean != 0);
    case MIRRANT_VT_BYTE:
        return platform::Variant::byte(value.value.byte);
    case MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT:
        break;
    default:
        throw platform::VariantError("Unsupported variant type " + std::to_string(value.type));
    }
    const MirrantVariantArray& array = value.value.array;
    const std::int64_t count = std::int64_t{array.high} - array.low + 1;
    if (depth >= MaxDepth || count > MaxArrayElements || (count > 0 && !array.items))
        throw platform::VariantError("Invalid variant array");
    if (count <= 0)
        return platform::Variant::array(0, -1, platform::varVariant);
    platform::Variant result = platform::Variant::array(array.low, array.high, platform::varVariant);
    for (std::int64_t i = 0; i < count; ++i)
        result.put(static_cast<int>(array.low + i), convert(array.items[i], depth + 1));
    return result;
}

} // namespace

platform::Variant fromMirrantVariant(const MirrantVariant* value)
{
    return value ? convert(*value, 0) : platform::Variant();
}

} // namespace client
