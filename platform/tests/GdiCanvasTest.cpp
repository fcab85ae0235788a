// Pixel checks of the canvas rules on raster images.
#include "platform/GdiCanvas.h"
#include "platform/tests/PlatformPrinters.h"

#include "PenModeMix.h"

#include <QPainter>
#include <gtest/gtest.h>

using platform::GdiCanvas;
using platform::GdiRect;

namespace {

// A white 20 x 20 image; black() compares with pure black exactly, so grey or anti-aliased pixels
// do not count as ink.
struct Surface {
    QImage image{20, 20, QImage::Format_RGB32};
    Surface() { image.fill(Qt::white); }
    bool black(int x, int y) const { return image.pixel(x, y) == qRgb(0, 0, 0); }
    // Counting every black pixel lets a test prove that nothing was drawn beyond the pixels it
    // checks one by one.
    int blackCount() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += black(x, y);
        return n;
    }
};

} // namespace

TEST(GdiCanvas, LinesLeaveOutTheirEndPoint)
{
    Surface s;
    {
        // The painter and canvas live in an inner block so that painting ends before the pixels
        // are read.
        QPainter p(&s.image);
        GdiCanvas c(p);
        c.moveTo(2, 3);
        c.lineTo(8, 3);
        const QPoint corner[] = {{2, 10}, {2, 15}, {7, 15}};
        c.polyline(corner);
    }
    EXPECT_TRUE(s.black(2, 3));
    EXPECT_TRUE(s.black(7, 3));
    EXPECT_FALSE(s.black(8, 3));
    EXPECT_TRUE(s.black(2, 15));
    EXPECT_TRUE(s.black(6, 15));
    EXPECT_FALSE(s.black(7, 15));
    // The line from x 2 to 8 gives 6 pixels (2..7). The vertical from y 10 to 15 gives 5 (10..14),
    // and the horizontal from x 2 to 7 gives 5 (2..6), which is 16 in all.
    EXPECT_EQ(s.blackCount(), 6 + 5 + 5);
}

TEST(GdiCanvas, RectanglesExcludeRightAndBottomEdges)
{
    Surface s;
    {
        QPainter p(&s.image);
        GdiCanvas c(p);
        c.brush().clear = true;
        // {2, 2, 6, 5} covers columns 2..5 and rows 2..4.
        c.rectangle({2, 2, 6, 5}); // outline of a 4 x 3 box
        c.brush().clear = false;
        c.brush().color = Qt::black;
        c.fillRect({10, 10, 13, 12});
    }
    EXPECT_TRUE(s.black(5, 4));
    EXPECT_FALSE(s.black(6, 4));
    EXPECT_FALSE(s.black(5, 5));
    EXPECT_FALSE(s.black(3, 3)); // interior left alone by a clear brush
    EXPECT_TRUE(s.black(12, 11));
    EXPECT_FALSE(s.black(13, 11));
    EXPECT_FALSE(s.black(12, 12));
    // The outline of the 4 x 3 box is 12 pixels less its 2 interior ones, which is 10. The fill
    // covers columns 10..12 and rows 10..11, which is 6.
    EXPECT_EQ(s.blackCount(), 10 + 6);
}

TEST(GdiCanvas, ArcsRunCounterClockwiseBetweenRadialPoints)
{
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        GdiCanvas c(p);
        // The centre is (15, 15). (24, 6) lies up and to the right of it and (6, 24) down and to
        // the left. Running counter-clockwise from the first to the second passes over the top and
        // the left.
        c.arc({0, 0, 30, 30}, {24, 6}, {6, 24}); // the upper-left half
    }
    // darkIn reports any non-white pixel in the half-open box, so anti-aliased ink counts too.
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(0, 0, 10, 10));
    EXPECT_FALSE(darkIn(18, 18, 30, 30));
    EXPECT_TRUE(darkIn(12, 0, 18, 3));  // top of the circle
    EXPECT_FALSE(darkIn(12, 27, 18, 30)); // bottom left out
}

TEST(GdiCanvas, XorPenAndFocusRectUndoThemselves)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    const QImage before = image.copy();
    {
        QPainter p(&image);
        GdiCanvas c(p);
        c.pen().mode = platform::PenMode::Xor;
        c.pen().color = Qt::white;
        c.moveTo(0, 5);
        c.lineTo(16, 5);
        c.drawFocusRect({1, 1, 15, 15});
    }
    // XOR with white flips every bit of each channel: 10, 200, 30 become 245, 55, 225.
    EXPECT_EQ(image.pixel(3, 5), qRgb(245, 55, 225));
    EXPECT_NE(image, before);
    {
        // Repeating the same line and focus rect XORs the same pixels again. The image returns to
        // its copy only if both drawings invert their pixels rather than paint them.
        QPainter p(&image);
        GdiCanvas c(p);
        c.pen().mode = platform::PenMode::Xor;
        c.pen().color = Qt::white;
        c.moveTo(0, 5);
        c.lineTo(16, 5);
        c.drawFocusRect({1, 1, 15, 15});
    }
    EXPECT_EQ(image, before);
}

TEST(GdiCanvas, Frame3DPaintsInsideAndShrinks)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    GdiRect r{0, 0, 10, 10};
    {
        QPainter p(&image);
        GdiCanvas c(p);
        // The first colour is for the top and left, the second for the bottom and right; r is
        // passed by reference and changed.
        c.frame3D(r, Qt::red, Qt::blue, 2);
    }
    // Each side moves inward by the width of 2: {0, 0, 10, 10} becomes {2, 2, 8, 8}.
    EXPECT_EQ(r, (GdiRect{2, 2, 8, 8}));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(9, 9), qRgb(0, 0, 255));
    // The top-right and bottom-left corners take the bottom-and-right colour.
    EXPECT_EQ(image.pixel(9, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 9), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(8, 5), qRgb(0, 0, 255));
    // (2, 2) is the first pixel inside the shrunk rect, and the frame leaves it white.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

// A window sizes a label by the extent drawText calculates and draws into it later: the same text
// must then fall into the same lines, also where glyph advances are fractional (unhinted fonts,
// scaled screens), or its last words vanish below the label.
TEST(GdiCanvas, TextDrawnInItsCalculatedWidthKeepsItsLines)
{
    const char* const texts[] = {
        "Ocorreu um erro no estabelecimento da conexão com o computador do Tirn.",
        "Existe mais do que um arquivo no disquete. Não será possível utilizá-lo para enviar o formulário.",
        "O disquete está protegido contra gravação. Desproteja o disquete e repita esta operação novamente.",
        "Você deseja encerrar a transmissão?",
    };
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    GdiCanvas c(p);
    // The sizes include fractional pixel heights. They become points at 96 dpi, so 13.33 px gives
    // 10 pt.
    for (const double pixels : {10.0, 10.67, 11.0, 13.33, 21.33}) {
        QFont font("Arial");
        font.setPointSizeF(pixels * 72.0 / 96.0);
        font.setHintingPreference(QFont::PreferNoHinting);
        c.setFont(font);
        for (const char* text : texts) {
            for (const int limit : {640, 300, 200, 97}) {
                // Height 0 and a width limit: DT_CALCRECT sets the rect to the wrapped text's
                // extent and returns its height.
                GdiRect measured{0, 0, limit, 0};
                const unsigned flags = platform::DT_WORDBREAK | platform::DT_NOPREFIX;
                const int height = c.drawText(QString::fromUtf8(text), measured, flags | platform::DT_CALCRECT);
                if (measured.width() > limit)
                    continue; // a word wider than the limit has a line of its own, whatever the width
                // Measuring again inside exactly the measured width must give the same lines. If
                // rounding made a line wider than its own measure, a word would wrap and the
                // height would grow.
                GdiRect again{0, 0, measured.width(), 0};
                EXPECT_EQ(c.drawText(QString::fromUtf8(text), again, flags | platform::DT_CALCRECT), height)
                    << text << " at " << pixels << " px within " << limit << ": measured " << measured.width();
                EXPECT_EQ(again.width(), measured.width()) << text << " at " << pixels << " px";
            }
        }
    }
}

// The ink of drawn text stays inside the extent calculated for it, tabs and all.
TEST(GdiCanvas, DrawnTextStaysInItsCalculatedExtent)
{
    for (const char* text : {"Nome:\tJosé", "a\tb\tc", "Descrição do erro: tempo esgotado.", "um\ndois\ttrês"}) {
        QImage image(400, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        // DT_CALCRECT moves r's right and bottom edges to the text's extent before the text is
        // drawn.
        GdiRect r{10, 10, 300, 10};
        {
            QPainter p(&image);
            GdiCanvas c(p);
            c.setFont(GdiCanvas::gdiFont("Arial", -11));
            const unsigned flags = platform::DT_EXPANDTABS | platform::DT_NOPREFIX;
            c.drawText(QString::fromUtf8(text), r, flags | platform::DT_CALCRECT);
            // The draw works on a copy so r keeps the calculated extent. DT_NOCLIP lets any
            // overflowing ink show, so the scan below can find it.
            GdiRect unclipped = r;
            c.drawText(QString::fromUtf8(text), unclipped, flags | platform::DT_NOCLIP);
        }
        // right is the rightmost non-white column. It stays -1 when nothing was drawn, which fails
        // the first check.
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    right = std::max(right, x);
        EXPECT_GT(right, r.left) << text;
        EXPECT_LE(right, r.right) << text << ": ink up to column " << right << ", extent ends at " << r.right;
    }
}

TEST(GdiCanvas, TextMeasuresByPixelHeightAndPrefix)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    GdiCanvas c(p);
    // A negative height asks for that pixel height of the glyphs.
    c.setFont(GdiCanvas::gdiFont("Arial", -20));
    EXPECT_EQ(c.font().pixelSize(), 20);
    GdiRect plain{0, 0, 0, 0};
    GdiRect prefixed{0, 0, 0, 0};
    GdiRect literal{0, 0, 0, 0};
    c.drawText("Sim", plain, platform::DT_CALCRECT | platform::DT_SINGLELINE);
    // Without DT_NOPREFIX the ampersand only marks the next letter, so the width equals that of
    // the plain text. With it, the ampersand is measured as a character.
    c.drawText("&Sim", prefixed, platform::DT_CALCRECT | platform::DT_SINGLELINE);
    c.drawText("&Sim", literal, platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
    EXPECT_EQ(plain.width(), c.textExtent("Sim").width());
    EXPECT_EQ(prefixed.width(), plain.width());
    EXPECT_GT(literal.width(), plain.width());
    GdiRect wrapped{0, 0, 120, 0};
    const int height = c.drawText("uma frase bem mais longa que a largura", wrapped,
                                  platform::DT_CALCRECT | platform::DT_WORDBREAK);
    EXPECT_EQ(wrapped.height(), height);
    const int lineHeight = c.textExtent("u").height();
    EXPECT_GE(height, 2 * lineHeight);
    // Wrapped lines are spaced by exactly one cell, so the total height is a whole number of
    // lines.
    EXPECT_EQ(height % lineHeight, 0); // lines one cell apart
    EXPECT_LE(wrapped.width(), 120);
    GdiRect twoLines{0, 0, 0, 0};
    // A newline breaks the line even without DT_WORDBREAK, and the width is that of the wider
    // line, "dois".
    EXPECT_EQ(c.drawText("um\ndois", twoLines, platform::DT_CALCRECT), 2 * lineHeight);
    EXPECT_EQ(twoLines.width(), c.textExtent("dois").width());
    GdiRect oneLine{0, 0, 0, 0};
    EXPECT_EQ(c.drawText("um\ndois", oneLine, platform::DT_CALCRECT | platform::DT_SINGLELINE), lineHeight);
    // A positive height is the whole cell.
    const QFont cell = GdiCanvas::gdiFont("Arial", 20);
    const QFontMetrics metrics(cell);
    // The whole cell fits in 20 pixels, so the glyph pixel size ends up below 20.
    EXPECT_LE(metrics.ascent() + metrics.descent(), 20);
    EXPECT_LT(cell.pixelSize(), 20);
}

TEST(GdiCanvas, FocusRectDotsEveryOtherPixelFromTheCorner)
{
    Surface s;
    s.image.fill(Qt::white);
    {
        QPainter p(&s.image);
        GdiCanvas c(p);
        // Going round {0, 0, 4, 3} from the corner visits (0,0), (1,0), (2,0), (3,0), (3,1),
        // (3,2), (2,2), (1,2), (0,2), (0,1). Every other one from the corner gives the 5 dots
        // checked below.
        c.drawFocusRect({0, 0, 4, 3});
    }
    EXPECT_EQ(s.blackCount(), 5);
    for (QPoint dot : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 2), QPoint(2, 2), QPoint(3, 1)})
        EXPECT_TRUE(s.black(dot.x(), dot.y())) << dot.x() << "," << dot.y();
}

TEST(GdiCanvas, EveryPenModeCombinesPenAndPageBitByBit)
{
    const std::uint32_t pen = 0x3C5AA5, page = 0x0FF00F;
    // Each int 0..15 is cast to a PenMode, and penModeMix gives the expected bits for that mode.
    for (int mode = 0; mode < 16; ++mode) {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(page));
        {
            QPainter p(&image);
            GdiCanvas c(p);
            c.pen().color = QColor::fromRgb(pen);
            c.pen().mode = static_cast<platform::PenMode>(mode);
            c.moveTo(0, 1);
            c.lineTo(8, 1);
        }
        // Masking with 0xFFFFFF drops the alpha byte so only RGB is compared. The next row must
        // keep the page colour, so the line is one pixel high.
        EXPECT_EQ(image.pixel(3, 1) & 0xFFFFFF, testsupport::penModeMix(mode, pen, page)) << "mode " << mode;
        EXPECT_EQ(image.pixel(3, 2) & 0xFFFFFF, page) << "mode " << mode;
    }
}

TEST(GdiCanvas, HatchedBrushesDrawLinesNotASolidFill)
{
    // The hatch's lines of ink, by what repeats along a row and down a column of the 8-pixel pattern.
    const struct {
        Qt::BrushStyle hatch;
        bool rowsAlike; // a row is all ink or all paper
        bool columnsAlike;
        bool diagonal; // (x, y) and (x + 1, y + 1) alike
    } rows[] = {
        {Qt::HorPattern, true, false, false},     {Qt::VerPattern, false, true, false},
        {Qt::FDiagPattern, false, false, true},   {Qt::CrossPattern, false, false, false},
        {Qt::DiagCrossPattern, false, false, false},
    };
    for (const auto& row : rows) {
        Surface s;
        {
            QPainter p(&s.image);
            GdiCanvas c(p);
            c.brush().color = Qt::black;
            c.brush().hatch = row.hatch;
            c.fillRect({0, 0, 16, 16});
        }
        const int ink = s.blackCount();
        // More than 16 ink pixels means more than a single line, and fewer than half of 256 rules
        // out a solid fill.
        EXPECT_GT(ink, 16) << row.hatch;
        EXPECT_LT(ink, 16 * 16 / 2) << row.hatch;
        bool rowsAlike = true, columnsAlike = true, diagonal = true;
        // The loops stop at 15 so that the +1 neighbours stay inside the filled 16 x 16 area.
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                rowsAlike = rowsAlike && s.black(x, y) == s.black(x + 1, y);
                columnsAlike = columnsAlike && s.black(x, y) == s.black(x, y + 1);
                diagonal = diagonal && s.black(x, y) == s.black(x + 1, y + 1);
            }
        EXPECT_EQ(rowsAlike, row.rowsAlike) << row.hatch;
        EXPECT_EQ(columnsAlike, row.columnsAlike) << row.hatch;
        EXPECT_EQ(diagonal, row.diagonal) << row.hatch;
        // (16, 16) lies on the excluded right and bottom edges of the fill.
        EXPECT_FALSE(s.black(16, 16)) << row.hatch;
    }
}

TEST(GdiCanvas, ChordAndPieFillTheirPartOfTheEllipse)
{
    // A circle from (0, 0) to (20, 20), from its right point counter-clockwise to `end`.
    const auto draw = [](bool pie, QPoint end) {
        Surface s;
        QPainter p(&s.image);
        GdiCanvas c(p);
        c.brush().color = Qt::black;
        c.pen().color = Qt::black;
        if (pie)
            c.pie({0, 0, 20, 20}, {20, 10}, end);
        else
            c.chord({0, 0, 20, 20}, {20, 10}, end);
        // Ending the painter finishes drawing before the surface is copied out as the return
        // value.
        p.end();
        return s;
    };
    for (const bool pie : {false, true}) {
        // (0, 10) is the circle's left point, so counter-clockwise from the right point covers the
        // upper half.
        const Surface half = draw(pie, {0, 10}); // the upper half
        EXPECT_TRUE(half.black(10, 3)) << pie;
        EXPECT_TRUE(half.black(10, 8)) << pie;
        EXPECT_FALSE(half.black(10, 15)) << pie;
        EXPECT_FALSE(half.black(1, 1)) << pie;
        // A quarter pie reaches the centre; the chord of the same quarter leaves it out.
        const Surface quarter = draw(pie, {10, 0});
        // The chord of the quarter from (20, 10) to (10, 0) runs along y = x - 10. (11, 8) lies on
        // the centre's side of it, so only the pie, which reaches the centre, covers it.
        EXPECT_EQ(quarter.black(11, 8), pie);
        EXPECT_FALSE(quarter.black(5, 5)) << pie;
    }
}

TEST(GdiCanvas, FloodFillFindsTheSurfaceOrTheBorder)
{
    // A black ring around a white hole, with a red dot inside the hole.
    const auto ring = [](Surface& s) {
        QPainter p(&s.image);
        p.fillRect(4, 4, 12, 12, Qt::black);
        p.fillRect(6, 6, 8, 8, Qt::white);
        p.fillRect(9, 9, 1, 1, Qt::red);
    };
    const QRgb blue = qRgb(0, 0, 255);
    {
        Surface s;
        ring(s);
        QPainter p(&s.image);
        GdiCanvas c(p);
        c.brush().color = Qt::blue;
        // Surface style fills the connected area of the given colour from (7, 7), so it stops at
        // the black ring and also at the red dot.
        c.floodFill(7, 7, Qt::white, platform::FloodFillStyle::Surface);
        p.end();
        EXPECT_EQ(s.image.pixel(7, 7), blue);
        EXPECT_EQ(s.image.pixel(13, 13), blue);
        EXPECT_EQ(s.image.pixel(9, 9), qRgb(255, 0, 0)) << "another colour is not the surface";
        EXPECT_EQ(s.image.pixel(1, 1), qRgb(255, 255, 255)) << "the ring keeps the outside apart";
    }
    {
        Surface s;
        ring(s);
        QPainter p(&s.image);
        GdiCanvas c(p);
        c.brush().color = Qt::blue;
        // Border style fills every colour up to the given one, so the red dot is covered but the
        // ring and the outside are not.
        c.floodFill(7, 7, Qt::black, platform::FloodFillStyle::Border);
        p.end();
        EXPECT_EQ(s.image.pixel(9, 9), blue) << "everything up to the border";
        EXPECT_EQ(s.image.pixel(5, 5), qRgb(0, 0, 0));
        EXPECT_EQ(s.image.pixel(1, 1), qRgb(255, 255, 255));
    }
}

TEST(GdiCanvas, CopyRectStretchesAPartOfAnImage)
{
    Surface s;
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixel(1, 1, qRgb(0, 0, 0));
    {
        QPainter p(&s.image);
        GdiCanvas c(p);
        // The 2 x 2 source part becomes the 4 x 4 target, so the black source pixel (1, 1) covers
        // (10..11, 10..11).
        c.copyRect({10, 10, 14, 14}, source, {1, 1, 3, 3}); // each source pixel becomes 2 x 2
        ASSERT_NE(c.image(), nullptr);
        // The copy is the same size, so the target's own pixels at 10..13 appear unchanged at
        // 0..3.
        c.copyRect({0, 0, 4, 4}, *c.image(), {10, 10, 14, 14}); // from the target itself
    }
    EXPECT_TRUE(s.black(10, 10) && s.black(11, 11));
    EXPECT_FALSE(s.black(12, 12));
    EXPECT_TRUE(s.black(0, 0) && s.black(1, 1));
    EXPECT_FALSE(s.black(2, 2));
}
