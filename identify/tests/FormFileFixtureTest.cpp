// The fixture writer and the checksum stand-in against hand-computed values.
#include "FormFileFixture.h"

#include "platform/DynamicLibrary.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace identify_test;

namespace {

using Crc32 = std::uint32_t (*)(const char*, const std::uint32_t*, const std::uint32_t*);

TEST(FormFileFixture, TakesTheMarkFromLines5And7)
{
    EXPECT_EQ(markOf("0123456789", "ABCDEFGHIJKLMNOP"), "185EAGO");
    EXPECT_EQ(markOf("0123456789", "ABC"), "185 A  ");
    EXPECT_EQ(markOf("0123456789", "ABCDE"), "185 A  ");
    EXPECT_EQ(markOf("01", "ABCDEFG"), "1  EAG ");
}

TEST(FormFileFixture, PlacesTheChecksumLines)
{
    const FormFile form = validForm();
    EXPECT_EQ(form.markLine, 21u);
    EXPECT_EQ(form.lines[form.controlLines.back()], "@FIM");
    EXPECT_EQ(form.wholeChecksumLine, form.lines.size() - 1);
    EXPECT_EQ(hex(0xCBF43926), "CBF43926");
    EXPECT_EQ(hex(0x1A), "0000001A");
}

TEST(ImpborlStandIn, IsStandardCrc32ContinuedFromTheRunningValue)
{
    platform::LibraryHandle library = platform::loadLibrary(IMPBORL_LIBRARY);
    ASSERT_NE(library, nullptr);
    const auto function = reinterpret_cast<Crc32>(platform::procedureAddress(library, "_crc32"));
    ASSERT_NE(function, nullptr);
    const std::uint32_t zero = 0, nine = 9, five = 5, four = 4;
    // 0xCBF43926 is the well-known CRC-32 check value of "123456789".
    EXPECT_EQ(function("123456789", &nine, &zero), 0xCBF43926u);
    const std::uint32_t half = function("12345", &five, &zero);
    // Continuing from the CRC of "12345" over "6789" gives the same value. This is what lets the
    // verifier chain its reads.
    EXPECT_EQ(function("6789", &four, &half), 0xCBF43926u);
    platform::freeLibrary(library);
}

} // namespace
