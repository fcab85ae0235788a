// Colour arithmetic, the pattern brush and the banded gradient against hand-computed values.
#include "foundation/ButtonPattern.h"
#include "foundation/ColorUtils.h"
#include "foundation/Gradient.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace foundation;

TEST(ColorUtils, ArithmeticVectors)
{
    EXPECT_EQ(LightenColor(RGB(250, 10, 128), 24), RGB(255, 34, 152));
    EXPECT_EQ(DarkenColor(RGB(250, 10, 128), 24), RGB(226, 0, 104));
    EXPECT_EQ(LightenColor(clWhite, 60), clWhite);
    EXPECT_EQ(DarkenColor(clBlack, 48), clBlack);
    EXPECT_EQ(GrayColor(RGB(255, 0, 0)), RGB(51, 51, 51));
    EXPECT_TRUE(IsLightColor(clWhite));
    EXPECT_FALSE(IsLightColor(RGB(127, 127, 127)));
    EXPECT_TRUE(IsLightColor(RGB(0, 255, 0)));
    EXPECT_FALSE(IsLightColor(RGB(60, 60, 60)));
    EXPECT_TRUE(IsLightColor(RGB(200, 200, 200)));
    const RGBParts parts = SplitRGB(RGB(1, 2, 3));
    EXPECT_EQ(parts.red, 1);
    EXPECT_EQ(parts.green, 2);
    EXPECT_EQ(parts.blue, 3);
    // System colours are split as given, not resolved.
    EXPECT_EQ(SplitRGB(clBtnFace).red, 15);
}

TEST(ColorUtils, ClampRoundsHalvesToEven)
{
    const std::pair<double, int> cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {254.5, 254}, {255.5, 255},
                                            {300, 255}, {-3, 0}, {127.49, 127}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(ClampColorComponent(value), expected) << value;
    EXPECT_EQ(RGBFromReals(10.5, 11.5, 400), RGB(10, 12, 255));
}

TEST(ColorUtils, SystemColoursResolveBeforeLightening)
{
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(face & clSystemColor, 0u);
    EXPECT_EQ(LightenColor(clBtnFace, 10), LightenColor(face, 10));
}

TEST(ButtonPattern, CheckersInTheLightenedColour)
{
    const QImage& black = GetButtonPatternBitmap(clBlack);
    ASSERT_EQ(black.size(), QSize(8, 8));
    EXPECT_EQ(black.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(black.pixel(1, 1), qRgb(128, 128, 128));
    EXPECT_EQ(black.pixel(0, 2), qRgb(128, 128, 128));
    EXPECT_EQ(black.pixel(1, 0), qRgb(0, 0, 0));
    const QImage& red = GetButtonPatternBitmap(RGB(200, 0, 0));
    EXPECT_EQ(red.pixel(7, 7), qRgb(255, 128, 128));
    EXPECT_EQ(red.pixel(6, 7), qRgb(200, 0, 0));
}

namespace {

QImage gradient(platform::GdiRect rect, std::span<const TColor> colors, int segments, int step,
                GradientDirection direction = GradientDirection::TopToBottom)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QPainter painter(&image);
    platform::GdiCanvas canvas(painter);
    GradientFill(canvas, rect, colors, segments, direction, step);
    return image;
}

} // namespace

TEST(Gradient, BandsFollowHandComputedValues)
{
    // Segment length 6, bands of 2: red rises 40 a band, then green; the running red is not reset.
    const TColor colors[] = {RGB(0, 0, 0), RGB(120, 0, 0), RGB(120, 120, 0)};
    const QRgb expected[] = {qRgb(0, 0, 0), qRgb(40, 0, 0), qRgb(80, 0, 0),
                             qRgb(80, 40, 0), qRgb(80, 80, 0), qRgb(80, 120, 0)};
    for (int top : {0, 1}) { // an odd start still switches at each boundary
        const QImage image = gradient({0, top, 4, top + 12}, colors, 2, 2);
        for (int band = 0; band < 6; ++band) {
            EXPECT_EQ(image.pixel(0, top + 2 * band), expected[band]) << "top " << top << " band " << band;
            EXPECT_EQ(image.pixel(3, top + 2 * band + 1), expected[band]) << "top " << top << " band " << band;
        }
    }
}

TEST(Gradient, StaysInsideItsRectangle)
{
    const TColor colors[] = {RGB(0, 0, 0), RGB(90, 90, 90), RGB(180, 180, 180), RGB(250, 250, 250)};
    for (auto direction : {GradientDirection::TopToBottom, GradientDirection::LeftToRight}) {
        const QImage image = gradient({3, 4, 10, 11}, colors, 3, 2, direction); // odd sizes, step 2
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= 3 && x < 10 && y >= 4 && y < 11;
                EXPECT_EQ(image.pixel(x, y) == qRgb(1, 2, 3), !in) << x << "," << y;
            }
    }
}

TEST(Gradient, NeverReadsPastTheColoursGiven)
{
    // Five segments but two colours: after the first boundary the last colour carries on, so
    // the running value (50 after the first band) stays where it is.
    const TColor colors[] = {RGB(0, 0, 0), RGB(100, 100, 100)};
    const QImage image = gradient({0, 0, 2, 10}, colors, 5, 1);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    for (int y = 1; y < 10; ++y)
        EXPECT_EQ(image.pixel(1, y), qRgb(50, 50, 50)) << y;
}

TEST(Gradient, DegenerateRuns)
{
    const TColor colors[] = {RGB(10, 10, 10), RGB(200, 200, 200), RGB(30, 30, 30), RGB(0, 0, 0)};
    const QImage none = gradient({0, 0, 10, 0}, colors, 3, 1);
    EXPECT_EQ(none.pixel(0, 0), qRgb(1, 2, 3));
    // Shorter than its segment count: filled with the first colour.
    const QImage shortRun = gradient({0, 0, 3, 2}, colors, 3, 1);
    EXPECT_EQ(shortRun.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(shortRun.pixel(2, 1), qRgb(10, 10, 10));
    EXPECT_EQ(shortRun.pixel(0, 2), qRgb(1, 2, 3));
}

TEST(ColorUtils, TransparentBitmapLeavesItsKeyColourUnpainted)
{
    QImage bitmap(3, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, qRgb(128, 128, 0));
    bitmap.setPixel(1, 0, qRgb(10, 20, 30));
    bitmap.setPixel(2, 0, qRgb(128, 128, 0));
    QImage target(5, 2, QImage::Format_RGB32);
    target.fill(qRgb(200, 200, 200));
    {
        QPainter painter(&target);
        platform::GdiCanvas canvas(painter);
        DrawTransparentBitmap(canvas, bitmap, 1, 1, clOlive);
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(200, 200, 200));
    EXPECT_EQ(target.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(3, 1), qRgb(200, 200, 200));
    EXPECT_EQ(target.pixel(2, 0), qRgb(200, 200, 200));
}
