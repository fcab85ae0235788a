// Colour arithmetic, the pattern brush and the banded gradient against hand-computed values.
#include "foundation/ButtonPattern.h"
#include "foundation/ColorUtils.h"
#include "foundation/Gradient.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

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
    // Bands of 2, segment length 6 (or 4 across): the running colour moves by a third (half) of
    // a step a band and is not reset at a boundary. Boundaries lie at multiples of the segment
    // length from coordinate 0, so a run that starts at 4 turns to the second pair of colours
    // after one band and red never rises. The end coordinate is painted; the next one is not.
    const TColor colors[] = {RGB(0, 0, 0), RGB(120, 0, 0), RGB(120, 120, 0)};
    const TColor across[] = {RGB(0, 0, 0), RGB(60, 0, 0), RGB(60, 60, 0)};
    struct Row {
        platform::GdiRect rect;
        GradientDirection direction;
        std::span<const TColor> colors;
        std::vector<QRgb> bands; // one per run coordinate from the start to the end
    } rows[] = {
        {{0, 0, 4, 12}, GradientDirection::TopToBottom, colors,
         {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(40, 0, 0), qRgb(40, 0, 0), qRgb(80, 0, 0), qRgb(80, 0, 0),
          qRgb(80, 40, 0), qRgb(80, 40, 0), qRgb(80, 80, 0), qRgb(80, 80, 0), qRgb(80, 120, 0), qRgb(80, 120, 0),
          qRgb(80, 120, 0)}},
        {{0, 4, 4, 16}, GradientDirection::TopToBottom, colors,
         {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 40, 0), qRgb(0, 40, 0), qRgb(0, 80, 0), qRgb(0, 80, 0),
          qRgb(0, 120, 0), qRgb(0, 120, 0), qRgb(0, 120, 0), qRgb(0, 120, 0), qRgb(0, 120, 0), qRgb(0, 120, 0),
          qRgb(0, 120, 0)}},
        {{2, 0, 11, 3}, GradientDirection::LeftToRight, across,
         {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 30, 0), qRgb(0, 30, 0), qRgb(0, 60, 0), qRgb(0, 60, 0),
          qRgb(0, 60, 0), qRgb(0, 60, 0), qRgb(0, 60, 0), qRgb(0, 60, 0)}},
    };
    for (const Row& row : rows) {
        const bool vertical = row.direction == GradientDirection::TopToBottom;
        const QImage image = gradient(row.rect, row.colors, 2, 2, row.direction);
        const int start = vertical ? row.rect.top : row.rect.left;
        const int crossStart = vertical ? row.rect.left : row.rect.top;
        const int crossEnd = vertical ? row.rect.right : row.rect.bottom;
        auto at = [&](int run, int cross) { return vertical ? image.pixel(cross, run) : image.pixel(run, cross); };
        for (std::size_t i = 0; i <= row.bands.size(); ++i) {
            const int run = start + static_cast<int>(i);
            const QRgb want = i < row.bands.size() ? row.bands[i] : qRgb(1, 2, 3);
            EXPECT_EQ(at(run, crossStart), want) << "start " << start << " at " << run;
            EXPECT_EQ(at(run, crossEnd - 1), want) << "start " << start << " at " << run;
            EXPECT_EQ(at(run, crossEnd), qRgb(1, 2, 3)) << "start " << start << " at " << run;
        }
    }
}

TEST(Gradient, StaysInsideItsRunAndRectangle)
{
    // Steps of 3 overshoot the end coordinate: the last band is cut there.
    const TColor colors[] = {RGB(0, 0, 0), RGB(90, 90, 90), RGB(180, 180, 180), RGB(250, 250, 250)};
    for (auto direction : {GradientDirection::TopToBottom, GradientDirection::LeftToRight}) {
        const bool vertical = direction == GradientDirection::TopToBottom;
        const QImage image = gradient({3, 4, 10, 11}, colors, 3, 3, direction);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= 3 && y >= 4 && (vertical ? x < 10 && y <= 11 : x <= 10 && y < 11);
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
    // Shorter than its segment count: its run, end included, in the first colour.
    const QImage shortRun = gradient({0, 0, 3, 2}, colors, 3, 1);
    EXPECT_EQ(shortRun.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(shortRun.pixel(2, 2), qRgb(10, 10, 10));
    EXPECT_EQ(shortRun.pixel(3, 1), qRgb(1, 2, 3));
    EXPECT_EQ(shortRun.pixel(0, 3), qRgb(1, 2, 3));
    // A run that ends before it starts paints nothing.
    EXPECT_EQ(gradient({0, 5, 10, 4}, colors, 3, 1).pixel(0, 4), qRgb(1, 2, 3));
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
