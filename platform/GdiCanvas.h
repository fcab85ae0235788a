// Drawing with the rules of the Windows graphics interface over QPainter, for button faces and reports.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <span>
#include <vector>

class QPainter;

namespace platform {

// A rectangle whose right and bottom edges lie just outside it, as the drawing calls expect.
struct GdiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    GdiRect inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    bool operator==(const GdiRect&) const = default;
};

// How the pen (P) combines with what is already drawn (D), in the order of the Windows pen modes:
// Black, White, Nop (nothing), not D, P, not P, P or not D, P and not D, not P or D, not P and D,
// P or D, not (P or D), P and D, not (P and D), P xor D, not (P xor D). Only raster targets honour
// the modes that read D; others draw those as Copy.
enum class PenMode {
    Black, White, Nop, Not, Copy, NotCopy, MergePenNot, MaskPenNot, MergeNotPen, MaskNotPen,
    Merge, NotMerge, Mask, NotMask, Xor, NotXor
};

// How a flood fill finds its area: the pixels of the colour, or everything up to a border of it.
enum class FloodFillStyle { Surface = 0, Border = 1 };

// Text layout flags with the values of the Windows text drawing call.
enum DrawTextFlag : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

struct GdiPen {
    QColor color = Qt::black;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
    PenMode mode = PenMode::Copy;
};

struct GdiBrush {
    QColor color = Qt::white;
    bool clear = false;
    QImage pattern; // tiled instead of the colour when not null
    Qt::BrushStyle hatch = Qt::SolidPattern; // hatched lines of the colour on what is there
};

class GdiCanvas {
public:
    // The painter must stay active for the canvas's lifetime; antialiasing is switched off.
    explicit GdiCanvas(QPainter& painter);

    GdiPen& pen() { return pen_; }
    GdiBrush& brush() { return brush_; }
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    const QColor& textColor() const { return textColor_; }

    // A font realised by height as the Windows font call does: a negative height is the character
    // height in pixels, a positive one the cell height; kerning and hinting are off.
    static QFont gdiFont(const QString& family, int height, bool bold = false, bool italic = false);

    void moveTo(int x, int y) { penPos_ = {x, y}; }
    QPoint penPos() const { return penPos_; }
    // Draws towards (x, y) without painting (x, y) itself.
    void lineTo(int x, int y);
    // Joins the points; the last point is not painted.
    void polyline(std::span<const QPoint> points);
    void polygon(std::span<const QPoint> points);

    void fillRect(const GdiRect& r);
    void frameRect(const GdiRect& r, const QColor& color);
    void rectangle(const GdiRect& r);
    void ellipse(const GdiRect& r);
    void roundRect(const GdiRect& r, int cornerWidth, int cornerHeight);
    // Counter-clockwise from where the line from the centre to `start` meets the ellipse to
    // where the line to `end` meets it; equal points draw the whole ellipse.
    void arc(const GdiRect& r, QPoint start, QPoint end);
    // The arc's ends joined by a line, and the shape filled with the brush.
    void chord(const GdiRect& r, QPoint start, QPoint end);
    // The arc's ends joined to the centre, and the shape filled with the brush.
    void pie(const GdiRect& r, QPoint start, QPoint end);
    // Fills with the brush the area around (x, y): its pixels of `color` (Surface), or all pixels
    // up to a border of `color` (Border). Only raster targets can be read: elsewhere nothing happens.
    void floodFill(int x, int y, const QColor& color, FloodFillStyle style);
    // Copies the part `source` of a raster image onto `dest`, stretched to fit.
    void copyRect(const GdiRect& dest, const QImage& image, const GdiRect& source);
    // The image this canvas draws on; null when the target is not a raster image.
    const QImage* image() const;
    // Top and left edges in `topColor`, bottom and right in `bottomColor`, `width` pixels thick,
    // just inside `r`; `r` then shrinks by `width`.
    void frame3D(GdiRect& r, const QColor& topColor, const QColor& bottomColor, int width);
    void drawFocusRect(const GdiRect& r);

    void setPixel(int x, int y, const QColor& color);
    // The colour at (x, y) when the target is an image; black otherwise.
    QColor pixel(int x, int y) const;

    void drawImage(int x, int y, const QImage& image);
    void stretchDraw(const GdiRect& r, const QImage& image);
    // Draws `image` at (x, y) leaving its pixels of `transparent` colour untouched.
    void drawTransparent(int x, int y, const QImage& image, const QColor& transparent);

    QSize textExtent(const QString& text) const;
    // Writes text with its top-left corner at (x, y); a solid brush fills the text box first.
    void textOut(int x, int y, const QString& text);
    // Lays out text in `r` by the DT_ flags and returns the text height; with DT_CALCRECT nothing
    // is drawn and `r` is set to the text's extent ("&" marks an accelerator unless DT_NOPREFIX).
    // Lines are one character cell apart, without the font's external leading.
    int drawText(const QString& text, GdiRect& r, unsigned flags);

    QPainter& painter() { return painter_; }

private:
    struct TextLine {
        QString text;
        int width;
    };
    // The lines text falls into, each one character cell high, as the text drawing call breaks them.
    std::vector<TextLine> breakLines(const QString& text, int width, unsigned flags) const;
    // Tabs expand to every eighth average character width.
    int tabStop() const;
    void applyPen();
    void applyBrush();
    void applyNoPen();
    bool rasterOpsAvailable() const;
    void plotLine(QPoint from, QPoint to);

    QPainter& painter_;
    GdiPen pen_;
    GdiBrush brush_;
    QFont font_;
    QColor textColor_ = Qt::black;
    QPoint penPos_;
};

} // namespace platform
