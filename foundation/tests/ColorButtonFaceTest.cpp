// Face rendering of every style on raster images: content rectangles and key pixels.
#include "foundation/ColorButtonFace.h"
#include "platform/tests/PlatformPrinters.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace foundation;
using platform::GdiRect;

namespace {

// An odd ground colour, unlikely to be drawn, shows which pixels a style left untouched.
constexpr QRgb kGround = qRgb(1, 2, 3);
constexpr TColor kFace = RGB(100, 150, 200);
// The shades below are kFace's components plus or minus n, clamped to 0..255, worked out by hand.
constexpr QRgb kFaceRgb = qRgb(100, 150, 200);

struct Face {
    QImage image;
    GdiRect content;
};

// Fills the whole image with the ground, draws the face across it with the given flags, and keeps
// the content rectangle the face returns.
Face draw(TColorButtonStyle style, bool pressed, int size = 30, bool hot = false, bool design = false)
{
    Face f{QImage(size, size, QImage::Format_RGB32), {}};
    f.image.fill(kGround);
    QPainter painter(&f.image);
    platform::GdiCanvas canvas(painter);
    f.content = DrawColorButtonFace(canvas, {0, 0, size, size}, style, design, pressed, hot, kFace);
    return f;
}

// Scans the rectangle including its last row and column, because QRect's right() and bottom() are
// inclusive.
bool contains(const QImage& image, QRect area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace

// Each style insets its content further by one pixel on every side when pressed. The game style
// scales with size: 25 gives (4, 4, 20, 20) and 30 gives (4, 4, 25, 25).
TEST(ColorButtonFace, ContentRectangleOfEveryStyle)
{
    struct Row {
        TColorButtonStyle style;
        int size;
        GdiRect up, pressed;
    };
    const Row rows[] = {
        {bsWin31, 30, {3, 3, 27, 27}, {4, 4, 26, 26}},
        {bsNew, 30, {2, 2, 28, 28}, {3, 3, 27, 27}},
        {bsEllipse, 30, {2, 2, 28, 28}, {3, 3, 27, 27}},
        {bsTab, 30, {2, 2, 28, 28}, {3, 3, 27, 27}},
        {bsHotFrame, 30, {1, 1, 29, 29}, {2, 2, 28, 28}},
        {bsSideDownTab, 30, {2, 2, 28, 28}, {3, 3, 27, 27}},
        {bsGlass, 30, {3, 3, 27, 27}, {4, 4, 26, 26}},
        {bsFlat, 30, {1, 1, 29, 29}, {2, 2, 28, 28}},
        {bsGame, 25, {4, 4, 20, 20}, {5, 5, 19, 19}},
        {bsGame, 30, {4, 4, 25, 25}, {5, 5, 24, 24}},
        {bsGradient, 30, {2, 2, 28, 28}, {3, 3, 27, 27}},
    };
    for (const Row& row : rows) {
        // Streaming the style labels a failing row with its enum value.
        EXPECT_EQ(draw(row.style, false, row.size).content, row.up) << row.style;
        EXPECT_EQ(draw(row.style, true, row.size).content, row.pressed) << row.style;
    }
}

TEST(ColorButtonFace, GradientRunsDownToTheFrame)
{
    // The fill gets (1, 1, 27, 27): bands of 2 from row 1 down to row 27 included, boundaries at
    // multiples of the segment length (8 up, 13 pressed) from row 0, columns 1 to 26 only.
    struct Row {
        bool pressed;
        std::vector<std::pair<int, QRgb>> rows; // row -> colour at column 10
        QRgb frameBottom;
    } rows[] = {
        {false,
         {{1, qRgb(124, 174, 224)}, {8, qRgb(106, 156, 206)}, {9, qRgb(100, 150, 200)}, {17, qRgb(76, 126, 176)},
          {26, qRgb(58, 108, 158)}, {27, qRgb(58, 108, 158)}},
         qRgb(4, 54, 104)}, // D(C, 96)
        {true,
         {{1, qRgb(100, 150, 200)}, {12, qRgb(82, 132, 182)}, {13, qRgb(75, 125, 175)}, {27, qRgb(38, 88, 138)}},
         qRgb(124, 174, 224)}, // L(C, 24)
    };
    for (const Row& row : rows) {
        const Face face = draw(bsGradient, row.pressed);
        for (const auto& [y, colour] : row.rows) {
            EXPECT_EQ(face.image.pixel(10, y), colour) << row.pressed << " row " << y;
            EXPECT_EQ(face.image.pixel(1, y), colour) << row.pressed << " row " << y;
            EXPECT_EQ(face.image.pixel(26, y), colour) << row.pressed << " row " << y;
            // Column 27 keeps the ground colour, so the fill stops one column short of the frame's
            // right edge.
            EXPECT_EQ(face.image.pixel(27, y), kGround) << row.pressed << " row " << y;
        }
        // Row 28 and column 28 are sampled for the bottom and right frame lines, which share one
        // shade.
        EXPECT_EQ(face.image.pixel(10, 28), row.frameBottom) << row.pressed;
        EXPECT_EQ(face.image.pixel(28, 10), row.frameBottom) << row.pressed;
    }
}

TEST(ColorButtonFace, NewStyleFramesInItsShades)
{
    const Face up = draw(bsNew, false);
    EXPECT_EQ(up.image.pixel(0, 0), qRgb(112, 162, 212)); // L(C, 12)
    EXPECT_EQ(up.image.pixel(29, 29), qRgb(0, 50, 100));  // D(C, 100)
    // L(C, 60) worked out: 100 + 60 = 160, 150 + 60 = 210, 200 + 60 = 260 clamped to 255.
    EXPECT_EQ(up.image.pixel(1, 1), qRgb(160, 210, 255)); // L(C, 60)
    EXPECT_EQ(up.image.pixel(28, 28), qRgb(52, 102, 152)); // D(C, 48)
    EXPECT_EQ(up.image.pixel(15, 15), kFaceRgb);
    const Face down = draw(bsNew, true);
    EXPECT_EQ(down.image.pixel(0, 0), qRgb(4, 54, 104)); // D(C, 96)
    EXPECT_EQ(down.image.pixel(29, 29), qRgb(164, 214, 255)); // L(C, 64)
}

TEST(ColorButtonFace, EllipseLeavesCornersAndShadesItsArcs)
{
    const Face up = draw(bsEllipse, false);
    EXPECT_EQ(up.image.pixel(0, 0), kGround);
    EXPECT_EQ(up.image.pixel(29, 29), kGround);
    // (3, 3) lies inside the bounding box but outside the ellipse's curve, so it keeps the ground
    // colour.
    EXPECT_EQ(up.image.pixel(3, 3), kGround); // outside the ellipse (2, 2, 28, 28)
    EXPECT_EQ(up.image.pixel(15, 15), kFaceRgb);
    const QRect upperLeft(2, 2, 10, 10), lowerRight(18, 18, 10, 10);
    EXPECT_TRUE(contains(up.image, upperLeft, qRgb(112, 162, 212))); // L(C, 12)
    EXPECT_TRUE(contains(up.image, lowerRight, qRgb(0, 50, 100))); // D(C, 100)
    // The lower-right arc carries only the dark shade, never the light one.
    EXPECT_FALSE(contains(up.image, lowerRight, qRgb(112, 162, 212))); // L(C, 12)
    const Face down = draw(bsEllipse, true);
    EXPECT_TRUE(contains(down.image, upperLeft, qRgb(4, 54, 104))); // D(C, 96)
    EXPECT_TRUE(contains(down.image, lowerRight, qRgb(148, 198, 248))); // L(C, 48)
}

TEST(ColorButtonFace, HotFrameOnlyWhenHotPressedOrDesigned)
{
    const Face idle = draw(bsHotFrame, false);
    // When idle the style draws neither frame nor fill.
    EXPECT_FALSE(contains(idle.image, QRect(0, 0, 30, 30), qRgb(160, 210, 255))); // L(C, 60)
    EXPECT_EQ(idle.image.pixel(0, 0), kGround);
    EXPECT_EQ(idle.image.pixel(15, 15), kGround);
    // Hot and design mode each bring up the frame; the interior stays unpainted either way.
    for (auto f : {draw(bsHotFrame, false, 30, true), draw(bsHotFrame, false, 30, false, true)}) {
        EXPECT_EQ(f.image.pixel(0, 0), qRgb(160, 210, 255)); // L(C, 60)
        EXPECT_EQ(f.image.pixel(29, 29), qRgb(0, 50, 100)); // D(C, 100)
        EXPECT_EQ(f.image.pixel(15, 15), kGround);
    }
}

TEST(ColorButtonFace, KeyPixelsOfTheOtherStyles)
{
    const Face win31 = draw(bsWin31, false);
    EXPECT_EQ(win31.image.pixel(0, 0), kFaceRgb); // rounded corner
    // D(C, 126) worked out: 100 - 126 clamps to 0, 150 - 126 = 24, 200 - 126 = 74.
    EXPECT_EQ(win31.image.pixel(1, 0), qRgb(0, 24, 74)); // D(C, 126)
    EXPECT_EQ(win31.image.pixel(1, 1), qRgb(148, 198, 248)); // L(C, 48)
    EXPECT_EQ(win31.image.pixel(28, 28), qRgb(52, 102, 152)); // D(C, 48)

    const Face glass = draw(bsGlass, false);
    // The glass style puts a white highlight at the centre of the face.
    EXPECT_EQ(glass.image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(glass.image.pixel(29, 29), qRgb(0, 22, 72)); // D(C, 128)
    EXPECT_EQ(glass.image.pixel(28, 28), qRgb(36, 86, 136)); // D(C, 64)
    EXPECT_EQ(glass.image.pixel(1, 1), kFaceRgb);

    const Face flat = draw(bsFlat, false);
    EXPECT_EQ(flat.image.pixel(0, 0), qRgb(160, 210, 255)); // L(C, 60)
    EXPECT_EQ(flat.image.pixel(29, 29), qRgb(52, 102, 152)); // D(C, 48)
    EXPECT_EQ(flat.image.pixel(15, 15), kFaceRgb);

    // The tab's bottom edge is lit when up and takes the face colour when pressed; the side-down
    // tab does the same along row 2.
    EXPECT_EQ(draw(bsTab, false).image.pixel(10, 28), qRgb(164, 214, 255)); // L(C, 64)
    EXPECT_EQ(draw(bsTab, true).image.pixel(10, 28), kFaceRgb);
    EXPECT_EQ(draw(bsSideDownTab, false).image.pixel(10, 2), qRgb(36, 86, 136)); // D(C, 64)
    EXPECT_EQ(draw(bsSideDownTab, true).image.pixel(10, 2), kFaceRgb);

    const Face game = draw(bsGame, false, 25);
    // At size 25 the octagon cuts off the corners, which keep the ground colour.
    EXPECT_EQ(game.image.pixel(0, 0), kGround);
    EXPECT_EQ(game.image.pixel(24, 24), kGround);
    EXPECT_EQ(game.image.pixel(12, 12), kFaceRgb);

    const Face gradient = draw(bsGradient, false);
    EXPECT_EQ(gradient.image.pixel(0, 0), qRgb(124, 174, 224)); // L(C, 24)
    EXPECT_EQ(gradient.image.pixel(28, 28), qRgb(4, 54, 104)); // D(C, 96)
    EXPECT_EQ(gradient.image.pixel(29, 29), kGround);
    EXPECT_EQ(gradient.image.pixel(10, 1), qRgb(124, 174, 224)); // L(C, 24)
    // The gradient's lower rows differ from its top row.
    EXPECT_NE(gradient.image.pixel(10, 26), gradient.image.pixel(10, 1));
}


// Each of the game style's eight octagon sides in its own shade, sampled at the side's midpoint.
// A 30 x 30 face has the bounds (1, 1, 28, 28), so its octagon runs (28, 4), (25, 1), (4, 1),
// (1, 4), (1, 25), (4, 28), (25, 28), (28, 25). C = (90, 120, 150) clamps no shade.
TEST(ColorButtonFace, GameSidesEachInTheirShade)
{
    // Every component stays between 64 and 191, so no shade up to ±64 reaches the clamp.
    const TColor c = RGB(90, 120, 150);
    struct Side {
        const char* name;
        bool pressed;
        QRgb expected;
        QPoint at;
    };
    const Side sides[] = {
        {"upper right", false, qRgb(66, 96, 126), {26, 2}},  // D(C, 24)
        {"top", false, qRgb(138, 168, 198), {14, 1}},        // L(C, 48)
        {"upper left", false, qRgb(154, 184, 214), {2, 2}},  // L(C, 64)
        {"left", false, qRgb(138, 168, 198), {1, 14}},       // L(C, 48)
        {"lower left", false, qRgb(66, 96, 126), {2, 26}},   // D(C, 24)
        {"bottom", false, qRgb(42, 72, 102), {14, 28}},      // D(C, 48)
        {"lower right", false, qRgb(26, 56, 86), {26, 26}},  // D(C, 64)
        {"right", false, qRgb(42, 72, 102), {28, 14}},       // D(C, 48)
        {"upper right", true, qRgb(114, 144, 174), {26, 2}}, // L(C, 24)
        {"top", true, qRgb(42, 72, 102), {14, 1}},           // D(C, 48)
        {"upper left", true, qRgb(26, 56, 86), {2, 2}},      // D(C, 64)
        {"left", true, qRgb(42, 72, 102), {1, 14}},          // D(C, 48)
        {"lower left", true, qRgb(114, 144, 174), {2, 26}},  // L(C, 24)
        {"bottom", true, qRgb(138, 168, 198), {14, 28}},     // L(C, 48)
        {"lower right", true, qRgb(154, 184, 214), {26, 26}}, // L(C, 64)
        {"right", true, qRgb(138, 168, 198), {28, 14}},      // L(C, 48)
    };
    for (const bool pressed : {false, true}) {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(kGround);
        QPainter painter(&image);
        platform::GdiCanvas canvas(painter);
        DrawColorButtonFace(canvas, {0, 0, 30, 30}, bsGame, false, pressed, false, c);
        // Painting is ended before the pixels are read, so all drawing has reached the image.
        painter.end();
        for (const Side& side : sides) {
            // Only the sides listed for this pass's pressed state are checked.
            if (side.pressed == pressed) {
                // Colours are compared by name so a failure prints readable hex values.
                EXPECT_EQ(QColor(image.pixel(side.at)).name().toStdString(), QColor(side.expected).name().toStdString())
                    << side.name << (pressed ? ", pressed" : "");
            }
        }
    }
}
