// How a failed check prints the platform's values (variants, rectangles) as text, where GoogleTest
// would show the bytes of a type it has no printer for.
#pragma once

#include "platform/GdiCanvas.h"
#include "platform/Variant.h"

#include <gtest/gtest-printers.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>

namespace platform {

inline const char* varTypeName(std::uint16_t type)
{
    switch (type) {
    case varEmpty: return "varEmpty";
    case varNull: return "varNull";
    case varSmallint: return "varSmallint";
    case varInteger: return "varInteger";
    case varSingle: return "varSingle";
    case varDouble: return "varDouble";
    case varCurrency: return "varCurrency";
    case varDate: return "varDate";
    case varOleStr: return "varOleStr";
    case varBoolean: return "varBoolean";
    case varVariant: return "varVariant";
    case varByte: return "varByte";
    default: return "an unknown type";
    }
}

// A long array shows this many elements, as GoogleTest shows a long container.
inline constexpr int PrintedVariantElements = 32;

// The type by its OLE name, then the value: varInteger -42, varOleStr "abc", varDate 36224.5; an
// array names its bounds and element type, then its elements.
inline void PrintTo(const Variant& value, std::ostream* out)
{
    if (value.isArray()) {
        *out << "array " << value.lowBound() << ".." << value.highBound() << " of "
             << varTypeName(value.elementType()) << " {";
        const int shown = std::min(value.count(), PrintedVariantElements);
        for (int i = 0; i < shown; ++i) {
            *out << (i == 0 ? " " : ", ");
            if (value.elementType() == varByte) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(value.bytes()[std::size_t(i)]));
                *out << hex;
            } else {
                PrintTo(value.get(value.lowBound() + i), out);
            }
        }
        *out << (value.count() > shown ? ", ... }" : " }");
        return;
    }
    *out << varTypeName(value.type());
    switch (value.type()) {
    case varSmallint:
    case varInteger:
    case varByte:
        *out << " " << value.toInt32();
        break;
    case varSingle:
    case varDouble:
    case varDate:
        *out << " " << ::testing::PrintToString(value.toDouble());
        break;
    case varCurrency:
        *out << " " << value.toCurrency() << " ten-thousandths";
        break;
    case varOleStr:
        *out << " " << ::testing::PrintToString(value.toText());
        break;
    case varBoolean:
        *out << (value.toBool() ? " true" : " false");
        break;
    default:
        break;
    }
}

inline void PrintTo(const GdiRect& rect, std::ostream* out)
{
    *out << "GdiRect(left " << rect.left << ", top " << rect.top << ", right " << rect.right << ", bottom "
         << rect.bottom << ")";
}

} // namespace platform
