// Conversion of C-interface variants: every type code, arrays with bounds, and bad arrays.
#include "client/library/VariantBridge.h"

#include <gtest/gtest.h>

using client::fromMirrantVariant;

namespace {

// Builds a text variant. A null pointer is accepted and converts to the empty text.
MirrantVariant text(const char* value)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_TEXT;
    v.value.text = value;
    return v;
}

// Only the pointer is stored, so items must stay alive for as long as the variant is used.
MirrantVariant array(int low, int high, const MirrantVariant* items)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT;
    v.value.array = {low, high, items};
    return v;
}

} // namespace

TEST(VariantBridgeTest, ConvertsScalars)
{
    // A null pointer and a zero-initialised variant both convert to an empty variant.
    EXPECT_TRUE(fromMirrantVariant(nullptr).isEmpty());
    MirrantVariant v{};
    EXPECT_TRUE(fromMirrantVariant(&v).isEmpty());
    v.type = MIRRANT_VT_NULL;
    EXPECT_TRUE(fromMirrantVariant(&v).isNull());
    v.type = MIRRANT_VT_INT32;
    v.value.int32 = -7;
    EXPECT_EQ(fromMirrantVariant(&v).toInt32(), -7);
    v.type = MIRRANT_VT_DATE;
    v.value.real = 36224.5;
    EXPECT_EQ(fromMirrantVariant(&v).type(), platform::varDate);
    v.type = MIRRANT_VT_BOOL;
    v.value.boolean = 1;
    EXPECT_TRUE(fromMirrantVariant(&v).toBool());
    v.type = MIRRANT_VT_BYTE;
    v.value.byte = 200;
    EXPECT_EQ(fromMirrantVariant(&v).toInt32(), 200);
    v = text("Solicitação");
    EXPECT_EQ(fromMirrantVariant(&v).toText(), "Solicitação");
    v = text(nullptr);
    EXPECT_EQ(fromMirrantVariant(&v).toText(), "");
    v.type = 0x4008; // by-reference types are not part of the interface
    EXPECT_THROW(fromMirrantVariant(&v), platform::VariantError);
}

TEST(VariantBridgeTest, ConvertsArraysWithTheirBounds)
{
    const MirrantVariant items[] = {text("a"), text("b"), text("c")};
    const MirrantVariant v = array(1, 3, items);
    const auto converted = fromMirrantVariant(&v);
    ASSERT_TRUE(converted.isArray());
    EXPECT_EQ(converted.lowBound(), 1);
    EXPECT_EQ(converted.highBound(), 3);
    EXPECT_EQ(converted.get(3).toText(), "c");

    // High below low describes an empty array, so a null items pointer is accepted here.
    const MirrantVariant empty = array(5, 2, nullptr);
    EXPECT_EQ(fromMirrantVariant(&empty).count(), 0);
}

TEST(VariantBridgeTest, RefusesArraysItCannotTrust)
{
    // Non-empty bounds with no items are refused.
    const MirrantVariant noItems = array(1, 14, nullptr);
    EXPECT_THROW(fromMirrantVariant(&noItems), platform::VariantError);
    const MirrantVariant items[] = {text("a")};
    // These bounds span the whole int range, 2^32 elements, a count that does not fit in an int.
    const MirrantVariant huge = array(-2147483647 - 1, 2147483647, items);
    EXPECT_THROW(fromMirrantVariant(&huge), platform::VariantError);

    // Each pass copies the current outer array into levels and wraps a new array around that copy.
    // After six passes the arrays are seven deep, and the levels array keeps the inner ones alive.
    MirrantVariant nested = array(0, 0, items);
    MirrantVariant levels[6];
    for (auto& level : levels) {
        level = nested;
        nested = array(0, 0, &level);
    }
    // An array nested seven deep is refused.
    EXPECT_THROW(fromMirrantVariant(&nested), platform::VariantError);
}
