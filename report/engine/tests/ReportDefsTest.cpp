// Tests of the engine's shared definitions: shading, the fixed version, the published enumerations.
#include "report/engine/ReportDefs.h"

#include <gtest/gtest.h>

using namespace report;
using foundation::RGB;

TEST(ReportDefsTest, ShadeMixesTowardWhiteByTruncatingPercent)
{
    struct Row {
        TColor color;
        int shade;
        TColor expected;
    };
    // Each channel moves toward 255 by (100 - shade) percent, truncated. For example, the 0
    // channels of RGB(0, 0, 255) at 50 become 255 × 50 / 100 = 127, while 255 stays.
    const Row rows[] = {
        {foundation::clBlack, 10, RGB(229, 229, 229)}, // 255 * 90 div 100
        {foundation::clBlack, 100, foundation::clBlack},
        {foundation::clBlack, 200, foundation::clBlack},
        {RGB(10, 100, 200), 0, foundation::clWhite},
        {RGB(0, 0, 255), 50, RGB(127, 127, 255)},
        {RGB(1, 2, 3), 33, RGB(171, 171, 171)}, // c + (255 - c) * 67 div 100
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShadeToColor(row.color, static_cast<std::uint8_t>(row.shade)), row.expected) << row.shade;
}

TEST(ReportDefsTest, ShadeResolvesSystemColours)
{
    // A system colour is resolved to its RGB value before mixing, so a full shade gives the
    // resolved colour.
    EXPECT_EQ(ShadeToColor(foundation::clWindowText, 100), foundation::ColorToRGB(foundation::clWindowText));
}

TEST(ReportDefsTest, VersionIgnoresWhatFormLoadingWrites)
{
    TReportComponent component;
    // The version stays fixed at 4.00. A value written by form loading is accepted and discarded.
    component.SetVersion("3.0C");
    EXPECT_EQ(component.Version(), "4.00");
}

TEST(ReportDefsTest, RaisedErrorsCarryTheirMessage)
{
    try {
        RaiseReportError("Invalid method call.  Device is not printing.");
        FAIL();
    } catch (const EVeveviVevidev& e) {
        EXPECT_STREQ(e.what(), "Invalid method call.  Device is not printing.");
    }
}

TEST(ReportDefsTest, SetsKeepOneBitPerOrdinal)
{
    // Each enumerator sets bit 1 << ordinal: ssAllowSetup is bit 0, ssAllowDestFile bit 6 and
    // ssAllowPreviewSetup bit 8.
    TSystemSetups setups{ssAllowSetup, ssAllowDestFile, ssAllowPreviewSetup};
    EXPECT_EQ(setups.bits(), 0x1u | 0x40u | 0x100u);
    setups.exclude(ssAllowDestFile);
    EXPECT_FALSE(setups.contains(ssAllowDestFile));
    EXPECT_TRUE(TSystemOptions::fromBits(0x20).contains(soNoGenerate));
    EXPECT_EQ(static_cast<int>(rtBothIn), 6);
    EXPECT_EQ(static_cast<int>(smTempFile), 3);
}

TEST(ReportDefsTest, RoundingSendsHalvesToEven)
{
    // Exact halves go to the even neighbour for either sign. Values off the half round to the
    // nearer integer.
    const std::pair<double, long> rows[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}
