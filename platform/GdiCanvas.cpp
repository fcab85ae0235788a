// Drawing with the rules of the Windows graphics interface over QPainter.
#include "platform/GdiCanvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <QTextOption>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace platform {

namespace {

// Maps a pen mode to the Qt raster operation that combines pen and screen pixels the same way;
// Black and White are handled by penColorFor, Nop by applyPen drawing nothing, and they fall back
// to plain painting like Copy.
QPainter::CompositionMode compositionFor(PenMode mode)
{
    switch (mode) {
    case PenMode::Not: return QPainter::RasterOp_NotDestination;
    case PenMode::NotCopy: return QPainter::RasterOp_NotSource;
    case PenMode::MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case PenMode::MaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case PenMode::MergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case PenMode::MaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case PenMode::Merge: return QPainter::RasterOp_SourceOrDestination;
    case PenMode::NotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case PenMode::Mask: return QPainter::RasterOp_SourceAndDestination;
    case PenMode::NotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case PenMode::Black: case PenMode::White: case PenMode::Nop: case PenMode::Copy: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

// The colour the pen draws with: black and white modes ignore the pen's own.
QColor penColorFor(const GdiPen& pen)
{
    return pen.mode == PenMode::Black ? QColor(Qt::black) : pen.mode == PenMode::White ? QColor(Qt::white) : pen.color;
}

QBrush brushFor(const GdiBrush& brush)
{
    // A pattern image takes precedence over the colour and hatch style.
    if (!brush.pattern.isNull())
        return QBrush(brush.pattern);
    return QBrush(brush.color, brush.hatch);
}

QRect toQRect(const GdiRect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

// The parametric angle, in sixteenths of a degree, where the line from the centre through p
// meets the ellipse inscribed in r.
int radialAngle(const GdiRect& r, QPoint p)
{
    // Dividing by the radii gives the parametric angle rather than the geometric one. Example: r
    // from (0,0) to (100,50) has centre (50,25) and radii 50 and 25; p = (50,0) gives atan2(1, 0)
    // = 90°, which is 1440. The y difference is reversed because screen y grows downward while
    // Qt's angles run counter-clockwise.
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    // At least 1, so a zero-width or zero-height rectangle does not divide by zero.
    const double rx = std::max(1.0, r.width() / 2.0);
    const double ry = std::max(1.0, r.height() / 2.0);
    const double radians = std::atan2((cy - p.y()) / ry, (p.x() - cx) / rx);
    return static_cast<int>(std::lround(radians * 180.0 / std::numbers::pi * 16.0));
}

// Sixteenths of a degree counter-clockwise from `from` to `to`; equal angles go all the way round.
int counterClockwiseSpan(int from, int to)
{
    // Example: from 1440 (90°) to 0 gives -1440, one turn added makes 4320 (270°); from equal to
    // equal gives 5760, a full ellipse.
    int span = to - from;
    while (span <= 0)
        span += 360 * 16;
    return span;
}

// The text as shown: "&" before a character marks it as the accelerator and "&&" shows one "&".
QString withoutPrefix(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&F" shows "F", "&&" shows one "&", and an "&" at the very end stays because nothing
        // follows it.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

GdiCanvas::GdiCanvas(QPainter& painter)
    : painter_(painter)
    , font_(painter.font())
{
    // Edges are drawn without antialiasing so lines and fills land on whole pixels as the Windows
    // graphics interface draws them; only text is smoothed.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QFont GdiCanvas::gdiFont(const QString& family, int height, bool bold, bool italic)
{
    QFont font(family);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setBold(bold);
    font.setItalic(italic);
    // A negative height asks for a character height and is used directly; a positive one is a cell
    // height and is corrected below.
    font.setPixelSize(std::max(1, std::abs(height)));
    if (height > 0) {
        // A cell height includes the internal leading: scale the character height to fit it.
        const QFontMetrics metrics(font);
        // Example: height 16 where ascent plus descent comes to 19 pixels gives a pixel size of 16
        // * 16 / 19 = 13.
        const int cell = metrics.ascent() + metrics.descent();
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    return font;
}

void GdiCanvas::setFont(const QFont& font)
{
    font_ = font;
    // Kerning stays off, so a text's width is the plain sum of its characters' advances, which the
    // line-breaking measurements rely on.
    font_.setKerning(false);
}

bool GdiCanvas::rasterOpsAvailable() const
{
    const QPaintEngine* engine = painter_.paintEngine();
    // Not every paint engine can combine pixels with raster operations; without them every pen
    // mode is drawn as a plain copy.
    return engine && engine->hasFeature(QPaintEngine::RasterOpModes);
}

void GdiCanvas::applyPen()
{
    if (pen_.style == Qt::NoPen || pen_.mode == PenMode::Nop) {
        painter_.setPen(Qt::NoPen);
    } else {
        // Widths of 0 and 1 both become Qt's cosmetic pen, exactly one pixel wide at any scale.
        QPen pen(penColorFor(pen_), pen_.width <= 1 ? 0 : pen_.width, pen_.style, Qt::RoundCap, Qt::RoundJoin);
        painter_.setPen(pen);
    }
    // Set on every call, because the previous drawing may have left a raster operation on the
    // painter.
    painter_.setCompositionMode(rasterOpsAvailable() ? compositionFor(pen_.mode)
                                                     : QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::applyNoPen()
{
    painter_.setPen(Qt::NoPen);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::applyBrush()
{
    if (brush_.clear)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(brushFor(brush_));
}

void GdiCanvas::plotLine(QPoint from, QPoint to)
{
    // A zero-length line draws nothing, as does an invisible pen.
    if (from == to || pen_.style == Qt::NoPen || pen_.mode == PenMode::Nop)
        return;
    applyPen();
    // Wide and dashed lines are left to Qt, which draws their end point too.
    if (pen_.width > 1 || pen_.style != Qt::SolidLine) {
        painter_.drawLine(from, to);
        return;
    }
    // One-pixel lines are stepped here so the end point is left out exactly.
    std::vector<QPoint> points;
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    // Bresenham stepping stops as soon as the end is reached, before it is added. Example: (0,0)
    // to (3,1) plots (0,0), (1,0) and (2,1), never (3,1).
    while (x != to.x() || y != to.y()) {
        points.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    painter_.drawPoints(points.data(), static_cast<int>(points.size()));
}

void GdiCanvas::lineTo(int x, int y)
{
    plotLine(penPos_, {x, y});
    // The pen position moves even when nothing was drawn.
    penPos_ = {x, y};
}

void GdiCanvas::polyline(std::span<const QPoint> points)
{
    if (points.empty())
        return;
    // Wide pens draw the whole chain in one call so the joins are rounded; thin ones go segment by
    // segment, each leaving out its end point, so no shared vertex is drawn twice and the last
    // point is left out.
    if (pen_.width > 1 && pen_.style != Qt::NoPen) {
        applyPen();
        painter_.drawPolyline(points.data(), static_cast<int>(points.size()));
        return;
    }
    for (std::size_t i = 1; i < points.size(); ++i)
        plotLine(points[i - 1], points[i]);
}

void GdiCanvas::polygon(std::span<const QPoint> points)
{
    applyPen();
    applyBrush();
    painter_.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void GdiCanvas::fillRect(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    // Fills always copy the brush, whatever raster mode the pen left behind.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(toQRect(r), brushFor(brush_));
}

void GdiCanvas::frameRect(const GdiRect& r, const QColor& color)
{
    if (r.isEmpty())
        return;
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Four one-pixel strips lie inside r: top and bottom rows, left and right columns, with bottom
    // - 1 and right - 1 as the last row and column.
    painter_.fillRect(QRect(r.left, r.top, r.width(), 1), color);
    painter_.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), color);
    painter_.fillRect(QRect(r.left, r.top, 1, r.height()), color);
    painter_.fillRect(QRect(r.right - 1, r.top, 1, r.height()), color);
}

void GdiCanvas::rectangle(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    if (!brush_.clear)
        fillRect(pen_.style == Qt::NoPen ? GdiRect{r.left, r.top, r.right - 1, r.bottom - 1} : r);
    if (pen_.style == Qt::NoPen)
        return;
    const QPoint corners[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}, {r.left, r.top}};
    if (pen_.width > 1) {
        applyPen();
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolygon(corners, 4);
        return;
    }
    polyline(corners);
}

void GdiCanvas::ellipse(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    applyBrush();
    if (pen_.style == Qt::NoPen) {
        applyNoPen();
        // One less in each direction keeps the shape's last pixel on right - 1 and bottom - 1,
        // inside r.
        painter_.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
        return;
    }
    applyPen();
    painter_.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}

void GdiCanvas::roundRect(const GdiRect& r, int cornerWidth, int cornerHeight)
{
    if (r.isEmpty())
        return;
    applyBrush();
    if (pen_.style == Qt::NoPen)
        applyNoPen();
    else
        applyPen();
    // The corner sizes are full ellipse widths and heights, while Qt takes radii: a corner width
    // of 20 becomes a radius of 10.
    painter_.drawRoundedRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1), cornerWidth / 2.0,
                             cornerHeight / 2.0, Qt::AbsoluteSize);
}

void GdiCanvas::arc(const GdiRect& r, QPoint start, QPoint end)
{
    if (r.isEmpty() || pen_.style == Qt::NoPen)
        return;
    applyPen();
    painter_.setBrush(Qt::NoBrush);
    const int from = radialAngle(r, start);
    // The start and end points only give directions; the arc runs counter-clockwise from the first
    // to the second and has no fill.
    painter_.drawArc(QRect(r.left, r.top, r.width() - 1, r.height() - 1), from,
                     counterClockwiseSpan(from, radialAngle(r, end)));
}

void GdiCanvas::chord(const GdiRect& r, QPoint start, QPoint end)
{
    if (r.isEmpty())
        return;
    applyBrush();
    applyPen();
    const int from = radialAngle(r, start);
    painter_.drawChord(QRect(r.left, r.top, r.width() - 1, r.height() - 1), from,
                       counterClockwiseSpan(from, radialAngle(r, end)));
}

void GdiCanvas::pie(const GdiRect& r, QPoint start, QPoint end)
{
    if (r.isEmpty())
        return;
    applyBrush();
    applyPen();
    const int from = radialAngle(r, start);
    painter_.drawPie(QRect(r.left, r.top, r.width() - 1, r.height() - 1), from,
                     counterClockwiseSpan(from, radialAngle(r, end)));
}

const QImage* GdiCanvas::image() const
{
    // Only an image target can be read back; any other device gives null.
    return dynamic_cast<const QImage*>(painter_.device());
}

// Scanline fill: the area is found on the image as it is, then painted span by span with the brush.
void GdiCanvas::floodFill(int x, int y, const QColor& color, FloodFillStyle style)
{
    const QImage* target = image();
    if (!target || !target->valid(x, y) || brush_.clear)
        return;
    // Colours are compared without alpha. Surface fills pixels of this colour; any other style
    // fills everything up to a border of this colour.
    const QRgb key = color.rgb() & 0xFFFFFF;
    const auto inside = [&](int px, int py) {
        const bool keyed = (target->pixel(px, py) & 0xFFFFFF) == key;
        return style == FloodFillStyle::Surface ? keyed : !keyed;
    };
    if (!inside(x, y))
        return;
    const int width = target->width(), height = target->height();
    // Painting waits until the whole area is found, so the image never changes while it is
    // searched; these marks are what keep each pixel from being taken twice.
    std::vector<bool> taken(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto free = [&](int px, int py) {
        return !taken[static_cast<std::size_t>(py) * width + px] && inside(px, py);
    };
    std::vector<QRect> spans;
    std::vector<QPoint> seeds{{x, y}};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        if (!free(seed.x(), seed.y()))
            continue;
        int left = seed.x(), right = seed.x();
        // The seed's run is grown left and right as far as free pixels reach and recorded as one
        // span.
        while (left > 0 && free(left - 1, seed.y()))
            --left;
        while (right + 1 < width && free(right + 1, seed.y()))
            ++right;
        for (int px = left; px <= right; ++px)
            taken[static_cast<std::size_t>(seed.y()) * width + px] = true;
        spans.emplace_back(left, seed.y(), right - left + 1, 1);
        for (const int row : {seed.y() - 1, seed.y() + 1}) {
            if (row < 0 || row >= height)
                continue;
            for (int px = left; px <= right; ++px)
                if (free(px, row) && (px == left || !free(px - 1, row)))
                    seeds.emplace_back(px, row);
        }
    }
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QBrush brush = brushFor(brush_);
    for (const QRect& span : spans)
        painter_.fillRect(span, brush);
}

void GdiCanvas::copyRect(const GdiRect& dest, const QImage& source, const GdiRect& part)
{
    if (dest.isEmpty() || part.isEmpty())
        return;
    // A copy within the target itself is read before it is written.
    const QImage piece = source.copy(toQRect(part));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The part is scaled to fill dest.
    painter_.drawImage(toQRect(dest), piece);
}

void GdiCanvas::frame3D(GdiRect& r, const QColor& topColor, const QColor& bottomColor, int width)
{
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Each pass draws one ring and moves r one pixel inward, so the caller gets back the area
    // inside the frame; an emptied r ends the loop early.
    for (int i = 0; i < width && !r.isEmpty(); ++i) {
        painter_.fillRect(QRect(r.left, r.top, r.width() - 1, 1), topColor);
        painter_.fillRect(QRect(r.left, r.top, 1, r.height() - 1), topColor);
        // The right and bottom edges run their full length, so they cover the corners where the
        // top and left strips stop one short.
        painter_.fillRect(QRect(r.right - 1, r.top, 1, r.height()), bottomColor);
        painter_.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), bottomColor);
        r = r.inflated(-1);
    }
}

void GdiCanvas::drawFocusRect(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    // Every other pixel of the outline, counted from the top-left corner, inverted where the
    // target allows it.
    std::vector<QPoint> dots;
    // Parity of the distance from the top-left corner: (left, top) is a dot, its neighbours on
    // either side are not.
    auto dotted = [&](int x, int y) { return (x - r.left + y - r.top) % 2 == 0; };
    for (int x = r.left; x < r.right; ++x) {
        if (dotted(x, r.top))
            dots.emplace_back(x, r.top);
        // The bottom row is added only when it differs from the top row, so a one-pixel-high
        // rectangle does not get its dots twice; the same holds for the right column.
        if (r.bottom - 1 > r.top && dotted(x, r.bottom - 1))
            dots.emplace_back(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (dotted(r.left, y))
            dots.emplace_back(r.left, y);
        if (r.right - 1 > r.left && dotted(r.right - 1, y))
            dots.emplace_back(r.right - 1, y);
    }
    const bool invert = rasterOpsAvailable();
    painter_.setPen(QPen(invert ? Qt::white : Qt::black, 0));
    // XOR with white inverts the pixels, so drawing the same focus rectangle again restores them;
    // without raster operations black dots are drawn and stay.
    painter_.setCompositionMode(invert ? QPainter::RasterOp_SourceXorDestination
                                       : QPainter::CompositionMode_SourceOver);
    painter_.drawPoints(dots.data(), static_cast<int>(dots.size()));
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiCanvas::setPixel(int x, int y, const QColor& color)
{
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A one-pixel fill sets the colour without touching the pen state.
    painter_.fillRect(QRect(x, y, 1, 1), color);
}

QColor GdiCanvas::pixel(int x, int y) const
{
    const auto* image = dynamic_cast<const QImage*>(painter_.device());
    // Outside the image, or on a target that cannot be read, the answer is black.
    if (!image || !image->valid(x, y))
        return Qt::black;
    return image->pixelColor(x, y);
}

void GdiCanvas::drawImage(int x, int y, const QImage& image)
{
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(x, y, image);
}

void GdiCanvas::stretchDraw(const GdiRect& r, const QImage& image)
{
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.drawImage(toQRect(r), image);
}

void GdiCanvas::drawTransparent(int x, int y, const QImage& image, const QColor& transparent)
{
    if (image.isNull())
        return;
    // A converted copy gets an alpha channel while the caller's image stays untouched; pixels of
    // the key colour, compared without alpha, become fully transparent.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int col = 0; col < masked.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key)
                line[col] = 0;
    }
    drawImage(x, y, masked);
}

QSize GdiCanvas::textExtent(const QString& text) const
{
    const QFontMetrics metrics(font_);
    // Measured with the canvas font, which need not be the painter's font at this moment.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void GdiCanvas::textOut(int x, int y, const QString& text)
{
    const QFontMetrics metrics(font_);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An opaque background covers the text's box with the brush colour unless the brush is clear.
    if (!brush_.clear)
        painter_.fillRect(box, brush_.color);
    painter_.setFont(font_);
    painter_.setPen(textColor_);
    // y is the top of the text; the baseline lies ascent pixels below it.
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

namespace {

// Width of a line as drawn: its advance in whole pixels, tabs moved to the next stop.
int lineWidth(const QString& line, const QFontMetrics& metrics, int tabStop)
{
    if (!line.contains(u'\t'))
        return metrics.horizontalAdvance(line);
    const QStringList parts = line.split(u'\t');
    int x = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += metrics.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size())
            x = (x / tabStop + 1) * tabStop;
    }
    return x;
}

QString trimmedRight(const QString& text)
{
    qsizetype kept = text.size();
    while (kept > 0 && text[kept - 1] == u' ')
        --kept;
    return text.left(kept);
}

// Where the next word after `from` ends: blanks, then everything up to the next blank.
qsizetype nextWordEnd(const QString& text, qsizetype from)
{
    while (from < text.size() && text[from] == u' ')
        ++from;
    while (from < text.size() && text[from] != u' ')
        ++from;
    return from;
}

} // namespace

int GdiCanvas::tabStop() const
{
    // Eight average characters, at least 1 so lineWidth never divides by zero.
    return std::max(1, 8 * QFontMetrics(font_).averageCharWidth());
}

std::vector<GdiCanvas::TextLine> GdiCanvas::breakLines(const QString& text, int width, unsigned flags) const
{
    // The accelerator marks are removed before measuring unless prefixes are off, so widths match
    // the text as shown.
    QString shown = (flags & DT_NOPREFIX) ? text : withoutPrefix(text);
    shown.replace("\r\n", "\n");
    if (flags & DT_SINGLELINE)
        shown.replace(u'\n', u' ');
    const bool wraps = (flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE);
    const QFontMetrics metrics(font_);
    const int stop = tabStop();
    std::vector<TextLine> lines;
    auto add = [&](const QString& line) {
        const QString part = trimmedRight(line); // blanks where a line ends take no room
        lines.push_back({part, lineWidth(part, metrics, stop)});
    };
    for (const QString& paragraph : shown.split(u'\n')) {
        if (!wraps || paragraph.isEmpty()) {
            add(paragraph);
            continue;
        }
        // Word by word, each line as long as fits, measured as it is drawn: a text laid out again
        // in the width it was measured to need falls into the same lines.
        qsizetype start = 0;
        while (start < paragraph.size()) {
            // The first word is always taken, even when too wide on its own, so a long word
            // overflows the width instead of stalling the loop.
            qsizetype end = nextWordEnd(paragraph, start);
            for (qsizetype next = nextWordEnd(paragraph, end); next > end; next = nextWordEnd(paragraph, end)) {
                // The next word is added only while the trimmed line, tabs included, still fits
                // the width.
                if (lineWidth(trimmedRight(paragraph.mid(start, next - start)), metrics, stop) > width)
                    break;
                end = next;
            }
            add(paragraph.mid(start, end - start));
            start = end;
            while (start < paragraph.size() && paragraph[start] == u' ')
                ++start; // the blanks at a break are consumed by it
        }
    }
    return lines;
}

int GdiCanvas::drawText(const QString& text, GdiRect& r, unsigned flags)
{
    const std::vector<TextLine> lines = breakLines(text, r.width(), flags);
    const int stop = tabStop();
    const int lineHeight = QFontMetrics(font_).height();
    // Every line takes one font height; the returned height is lines times that.
    const int height = static_cast<int>(lines.size()) * lineHeight;
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        // Measuring only: the rectangle is widened or narrowed to the widest line and sized to all
        // lines, and nothing is drawn.
        r.right = r.left + widest;
        r.bottom = r.top + height;
        return height;
    }
    int y = r.top;
    // Vertical centring and bottom alignment apply only to single-line text; wrapped text always
    // starts at the top.
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = r.top + (r.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = r.bottom - lineHeight;
    }
    // Saved and restored around drawing so the clip and the text pen do not leak into later calls.
    painter_.save();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!(flags & DT_NOCLIP))
        painter_.setClipRect(toQRect(r), Qt::IntersectClip);
    painter_.setFont(font_);
    painter_.setPen(textColor_);
    // With a single line Qt draws the original text itself, hiding "&" and underlining the
    // accelerator; with several lines the already stripped line texts are drawn without underline.
    const bool underlineAccelerator = !(flags & DT_NOPREFIX) && lines.size() == 1;
    for (const TextLine& line : lines) {
        int x = r.left;
        if (flags & DT_CENTER)
            x = r.left + (r.width() - line.width) / 2;
        else if (flags & DT_RIGHT)
            x = r.right - line.width;
        // The box is a line height wider than the measured width, leaving room beyond it when Qt's
        // own layout comes out slightly wider.
        const QRect box(x, y, line.width + lineHeight, lineHeight);
        if (underlineAccelerator) {
            painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextExpandTabs, text);
        } else {
            QTextOption option(Qt::AlignLeft | Qt::AlignTop);
            option.setWrapMode(QTextOption::NoWrap);
            option.setTabStopDistance(stop);
            painter_.drawText(QRectF(box), line.text, option);
        }
        y += lineHeight;
    }
    painter_.restore();
    return height;
}

} // namespace platform
