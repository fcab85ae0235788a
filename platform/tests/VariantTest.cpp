// Variant types, arrays and Delphi's conversion rules.
#include "platform/Variant.h"
#include "platform/tests/PlatformPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace platform;

namespace {

TEST(Variant, TypeCodesAreOleNumbers)
{
    // Default construction gives the empty type and null() the null type; the plain constructors
    // pick the code from the C++ argument type: int 3, double 5, text 8, bool 11.
    EXPECT_EQ(Variant().type(), 0);
    EXPECT_EQ(Variant::null().type(), 1);
    EXPECT_EQ(Variant::smallint(1).type(), 2);
    EXPECT_EQ(Variant(1).type(), 3);
    EXPECT_EQ(Variant::single(1).type(), 4);
    EXPECT_EQ(Variant(1.0).type(), 5);
    EXPECT_EQ(Variant::currency(1).type(), 6);
    EXPECT_EQ(Variant::date(1).type(), 7);
    EXPECT_EQ(Variant("a").type(), 8);
    EXPECT_EQ(Variant(true).type(), 11);
    EXPECT_EQ(Variant::byte(1).type(), 17);
    // An array's code is its element code plus 0x2000, so a byte array (byte is 17, 0x11) reports
    // 0x2011.
    EXPECT_EQ(Variant::array(1, 14, varVariant).type(), 0x200C);
    EXPECT_EQ(Variant::byteArray(1, {1, 2}).type(), 0x2011);
}

TEST(Variant, ConversionsToText)
{
    struct Row {
        Variant value;
        const char* text;
    } rows[] = {
        {Variant(), ""},
        {Variant(-12), "-12"},
        {Variant::smallint(-7), "-7"},
        {Variant::byte(255), "255"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(1.5), "1.5"},
        {Variant(1e15), "1E15"},
        {Variant::currency(125000), "12.5"},
        {Variant::date(36224.58855324074), "05/03/1999 14:07:31"},
        {Variant::date(36224.0), "05/03/1999"},
        {Variant("texto"), "texto"},
    };
    // Currency holds ten-thousandths, so 125000 prints as 12.5; a date's fraction is the time of
    // day, and a whole date prints with no time; 1e15 prints in exponent form. Each row's expected
    // text doubles as its failure message.
    for (const Row& row : rows)
        EXPECT_EQ(row.value.toText(), row.text) << row.text;
}

TEST(Variant, ConversionsToNumbers)
{
    EXPECT_EQ(Variant().toInt32(), 0);
    // True converts to -1, not 1.
    EXPECT_EQ(Variant(true).toInt32(), -1);
    // Doubles round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    EXPECT_EQ(Variant(2.5).toInt32(), 2);          // half to even
    EXPECT_EQ(Variant(3.5).toInt32(), 4);
    EXPECT_EQ(Variant(-2.5).toInt32(), -2);
    // Currency 25000 is 2.5 and 35000 is 3.5, so the same half-to-even rule gives 2 and 4.
    EXPECT_EQ(Variant::currency(25000).toInt32(), 2);
    EXPECT_EQ(Variant::currency(35000).toInt32(), 4);
    EXPECT_EQ(Variant(" 8192").toInt32(), 8192);
    // Text is parsed as a number first, leading space allowed, then rounded: "7.5" gives 8, the
    // even neighbour.
    EXPECT_EQ(Variant("7.5").toInt32(), 8);
    EXPECT_DOUBLE_EQ(Variant("1.25").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(Variant::currency(-5).toDouble(), -0.0005);
    // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
    EXPECT_EQ(Variant(1.23456).toCurrency(), 12346);
    EXPECT_DOUBLE_EQ(Variant("05/03/1999").toDate(), 36224.0);
    // convertedTo changes the type code while the value, 4000, fits a smallint.
    EXPECT_EQ(Variant(4000).convertedTo(varSmallint), Variant::smallint(4000));
}

TEST(Variant, ConversionsToBoolean)
{
    EXPECT_FALSE(Variant().toBool());
    // Text is matched without regard to case or surrounding spaces, numeric text counts by its
    // value ("-1" true, "0" false), and any nonzero number, even 0.5, is true.
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant(" false ").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(0.5).toBool());
}

TEST(Variant, ImpossibleConversionsRaise)
{
    // Null converts to nothing, unlike empty, which gives "", 0 and false.
    EXPECT_THROW(Variant::null().toText(), VariantError);
    EXPECT_THROW(Variant::null().toInt32(), VariantError);
    EXPECT_THROW(Variant("abc").toInt32(), VariantError);
    EXPECT_THROW(Variant("abc").toBool(), VariantError);
    // A date that does not exist, such as 31 February, fails instead of rolling over.
    EXPECT_THROW(Variant("31/02/1999").toDate(), VariantError);
    EXPECT_THROW(Variant::date(1e300).toText(), VariantError);
    EXPECT_THROW(Variant::date(std::numeric_limits<double>::quiet_NaN()).toText(), VariantError);
    // Range checks apply per target: 70000 exceeds a smallint, 256 a byte and 3e9 an Int32.
    EXPECT_THROW(Variant(70000).toSmallint(), VariantError);
    EXPECT_THROW(Variant(256).toByte(), VariantError);
    EXPECT_THROW(Variant(3e9).toInt32(), VariantError);
    EXPECT_THROW(Variant::array(0, 0, varOleStr).toText(), VariantError);
}

TEST(Variant, ArraysKeepBoundsAndConvertElements)
{
    // Bounds are inclusive, so 1 to 14 holds 14 elements, each starting empty.
    Variant list = Variant::array(1, 14, varVariant);
    EXPECT_EQ(list.lowBound(), 1);
    EXPECT_EQ(list.highBound(), 14);
    EXPECT_EQ(list.count(), 14);
    EXPECT_TRUE(list.get(14).isEmpty());
    list.put(3, Variant(2.5));
    EXPECT_EQ(list.get(3).type(), varDouble);       // variant elements keep their type
    // Indexes outside the bounds fail on both get and put.
    EXPECT_THROW(list.get(0), VariantError);
    EXPECT_THROW(list.put(15, Variant(1)), VariantError);

    // A typed array converts what is put into it: 12 is stored as the text "12", and unset
    // elements already carry the element type.
    Variant texts = Variant::array(0, 1, varOleStr);
    EXPECT_EQ(texts.get(1).type(), varOleStr);
    texts.put(0, Variant(12));
    EXPECT_EQ(texts.get(0), Variant("12"));

    // A high bound one below the low bound gives an array with no elements.
    const Variant empty = Variant::array(0, -1, varVariant);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.highBound(), -1);
    // Asking a non-array for bounds fails.
    EXPECT_THROW(Variant(1).lowBound(), VariantError);
}

TEST(Variant, ByteArraysShareTheirStorage)
{
    // bytes() exposes the array's own storage, so element 1 (the low bound) is bytes()[0], and
    // writes through either side are seen by the other.
    Variant block = Variant::array(1, 8192, varByte);
    EXPECT_EQ(block.bytes().size(), 8192u);
    block.bytes()[0] = 0xAB;
    EXPECT_EQ(block.get(1), Variant::byte(0xAB));
    block.put(8192, Variant(7));
    EXPECT_EQ(block.bytes().back(), 7);
    // 300 does not fit a byte element and is refused.
    EXPECT_THROW(block.put(2, Variant(300)), VariantError);

    Variant copy = block;                           // deep, as variant arrays are
    copy.bytes()[0] = 0;
    EXPECT_EQ(block.bytes()[0], 0xAB);
    // bytes() is only available on byte arrays.
    EXPECT_THROW(Variant::array(1, 2, varVariant).bytes(), VariantError);
}

} // namespace
