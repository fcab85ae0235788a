// A report drawn onto a real canvas: text placed by the line metrics, block text, shapes, lines and bitmaps.
#include "CanvasReport.h"

#include "report/device/PrintDevice.h"
#include "ReportFormat.h"

#include "foundation/ColorUtils.h"

#include <QFontMetrics>
#include <QIODevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Alignment codes passed from the print calls to the text drawing; only their identity matters
// here.
enum TextAlignment { AlignLeft = 0, AlignRight = 2, AlignCenter = 6 };

// Damaged streams and careless callers may pass any number; positions beyond this many inches
// are clamped so that every conversion to device pixels stays a plain integer.
constexpr double FarthestInches = 1000;
// Largest factor a bitmap may be scaled by, with the same limit on negative factors.
constexpr double LargestFactor = 10000;

// NaN and infinities become 0; other values are clamped to ±limit, so 1e9 inches turns into 1000.
double Tame(double value, double limit)
{
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
}

// Counts blanks between the first and last non-blank character: "  a b  c " gives 3, a text of
// blanks only gives 0.
std::size_t CountInnerBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const std::size_t last = text.find_last_not_of(' ');
    return static_cast<std::size_t>(std::count(text.begin() + first, text.begin() + last, ' '));
}

// Removes and returns the leading blanks and the word after them.
std::string SplitFirstWord(std::string& text)
{
    // Skips the leading blanks and stops at the next blank; "  ab cd" returns "  ab" and leaves "
    // cd".
    std::size_t end = text.find_first_not_of(' ');
    end = end == std::string::npos ? text.size() : text.find(' ', end);
    end = end == std::string::npos ? text.size() : end;
    std::string word = text.substr(0, end);
    text.erase(0, end);
    return word;
}

std::size_t TakeLeadingBlanks(std::string& text)
{
    // find_first_not_of gives npos for a text of blanks only; taking the minimum with the size
    // then removes the whole text.
    const std::size_t count = std::min(text.find_first_not_of(' '), text.size());
    text.erase(0, count);
    return count;
}

} // namespace

// ---- conversions ----

int TCanvasReport::DeviceX(double inches) const
{
    // Inches are clamped before conversion so a stray value cannot overflow the device pixel
    // integer.
    return InchesToDeviceX(Tame(inches, FarthestInches));
}

int TCanvasReport::DeviceY(double inches) const
{
    return InchesToDeviceY(Tame(inches, FarthestInches));
}

QPoint TCanvasReport::DevicePoint(double unitsX, double unitsY) const
{
    // Report units become inches, then device pixels.
    return {DeviceX(UnitsToInchesX(unitsX)), DeviceY(UnitsToInchesY(unitsY))};
}

bool TCanvasReport::Drawing() const
{
    // CheckPrinting runs before every drawing call; a suppressed page then draws nothing.
    CheckPrinting();
    return !OutputSuppressed();
}

// ---- pages ----

void TCanvasReport::NewPage()
{
    TBaseReport::NewPage();
    // The report's own page change comes first, then the device starts its page.
    NextDevicePage();
}

void TCanvasReport::NextDevicePage()
{
    // The device is told whether the page was skipped; the metrics are read again afterwards so
    // later conversions use those of the new page.
    Device().NewPage(!PageSkipped);
    ReadDeviceMetrics();
}

// ---- shapes and lines ----

void TCanvasReport::ShadeRect(double x1, double y1, double x2, double y2)
{
    if (!Drawing())
        return;
    const QPoint a = DevicePoint(x1, y1), b = DevicePoint(x2, y2);
    // The far corner is widened by one pixel in each direction.
    GetCanvas().rectangle({a.x(), a.y(), b.x() + 1, b.y() + 1});
}

// Merged lines wait for the end of the page; while merging is suspended each line is drawn at once.
void TCanvasReport::MoveTo(double x, double y)
{
    if (!Drawing())
        return;
    // With merging suspended the move reaches the canvas at once; otherwise only the position is
    // stored for the next LineTo.
    if (LineMergeSuspended) {
        const QPoint at = DevicePoint(x, y);
        GetCanvas().moveTo(at.x(), at.y());
        return;
    }
    RememberPenPosition(x, y);
}

void TCanvasReport::LineTo(double x, double y)
{
    if (!Drawing())
        return;
    platform::GdiCanvas& canvas = GetCanvas();
    // The starting point comes from the remembered pen position, stored in report units.
    if (!LineMergeSuspended) {
        // The remembered position already holds the origin, which the conversion adds again.
        const QPoint from{DeviceX(UnitsToInchesX(LastPenX) - OriginX), DeviceY(UnitsToInchesY(LastPenY) - OriginY)};
        // When CheckPenPosition reports the segment taken, nothing is drawn now.
        if (CheckPenPosition(x, y))
            return;
        canvas.moveTo(from.x(), from.y());
    }
    const QPoint to = DevicePoint(x, y);
    canvas.lineTo(to.x(), to.y());
}

// Rectangles and ellipses keep the pen's width inside or around the corners by the frame mode.
platform::GdiRect TCanvasReport::AdjustedFrame(QPoint a, QPoint b)
{
    // Corners are sorted first, so rectangles given in any order frame the same area.
    const int x1 = std::min(a.x(), b.x()), x2 = std::max(a.x(), b.x());
    const int y1 = std::min(a.y(), b.y()), y2 = std::max(a.y(), b.y());
    const int pen = GetCanvas().pen().width;
    const TPenStyle style = GetPen().Style;
    int e = 0, s = 0;
    if (style == psClear) {
        e = s = 0;
    } else if (style == psInsideFrame || FrameMode == 1) {
        s = 1;
    } else if (FrameMode == 0) {
        // Frame mode 0 centres the pen on the edge: with a 3-pixel pen, e = 1 and s = 2, the left
        // and top move in by 1 and the right and bottom stay where they were given.
        e = pen / 2;
        s = pen - e;
    } else {
        e = -(pen / 2);
        s = e - pen;
    }
    // The right and bottom get 2 more pixels before s is taken off them.
    return {x1 + e, y1 + e, x2 - s + 2, y2 - s + 2};
}

void TCanvasReport::Rectangle(double x1, double y1, double x2, double y2)
{
    if (Drawing())
        GetCanvas().rectangle(AdjustedFrame(DevicePoint(x1, y1), DevicePoint(x2, y2)));
}

void TCanvasReport::Ellipse(double x1, double y1, double x2, double y2)
{
    if (Drawing())
        GetCanvas().ellipse(AdjustedFrame(DevicePoint(x1, y1), DevicePoint(x2, y2)));
}

void TCanvasReport::RoundRect(double x1, double y1, double x2, double y2, double width, double height)
{
    if (!Drawing())
        return;
    const QPoint a = DevicePoint(x1, y1), b = DevicePoint(x2, y2);
    // Scale and zoom are both percentages, so 100 and 100 give a factor of 1; a corner width of
    // 0.1 at 600 pixels an inch is then 60 pixels.
    const double zoom = GetScaleX() * ZoomPercent / 10000.0;
    GetCanvas().roundRect({a.x(), a.y(), b.x(), b.y()},
                          static_cast<int>(RoundHalfEven(Tame(width, FarthestInches) * zoom * XDPI)),
                          static_cast<int>(RoundHalfEven(Tame(height, FarthestInches) * zoom * YDPI)));
}

std::vector<QPoint> TCanvasReport::DevicePoints(const std::vector<QPointF>& points) const
{
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPointF& p : points)
        device.push_back(DevicePoint(p.x(), p.y()));
    return device;
}

void TCanvasReport::Polygon(const std::vector<QPointF>& points)
{
    if (Drawing())
        GetCanvas().polygon(DevicePoints(points));
}

void TCanvasReport::Polyline(const std::vector<QPointF>& points)
{
    if (Drawing())
        GetCanvas().polyline(DevicePoints(points));
}

// Shared by Arc, Chord and Pie: the first four values are the bounding corners, the next two the
// start point and the last two the end point, all in report units.
template <typename Shape>
void TCanvasReport::ArcShape(const std::array<double, 8>& p, Shape shape)
{
    if (!Drawing())
        return;
    const QPoint a = DevicePoint(p[0], p[1]), b = DevicePoint(p[2], p[3]);
    shape(GetCanvas(), platform::GdiRect{a.x(), a.y(), b.x(), b.y()}, DevicePoint(p[4], p[5]), DevicePoint(p[6], p[7]));
}

void TCanvasReport::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    ArcShape({x1, y1, x2, y2, x3, y3, x4, y4},
             [](platform::GdiCanvas& c, const platform::GdiRect& r, QPoint s, QPoint e) { c.arc(r, s, e); });
}

void TCanvasReport::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    ArcShape({x1, y1, x2, y2, x3, y3, x4, y4},
             [](platform::GdiCanvas& c, const platform::GdiRect& r, QPoint s, QPoint e) { c.chord(r, s, e); });
}

void TCanvasReport::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    ArcShape({x1, y1, x2, y2, x3, y3, x4, y4},
             [](platform::GdiCanvas& c, const platform::GdiRect& r, QPoint s, QPoint e) { c.pie(r, s, e); });
}

void TCanvasReport::CopyRect(const platform::GdiRect& dest, platform::GdiCanvas& canvas, const platform::GdiRect& source)
{
    if (!Drawing())
        return;
    // Only a canvas that holds an image can be copied from; otherwise nothing is drawn.
    if (const QImage* image = canvas.image())
        GetCanvas().copyRect(dest, *image, source);
}

void TCanvasReport::FloodFill(double x, double y, TColor color, int fillStyle)
{
    if (!Drawing())
        return;
    const QPoint at = DevicePoint(x, y);
    // A fill style of 1 fills up to a border colour; any other value fills the area of that
    // colour.
    GetCanvas().floodFill(at.x(), at.y(), foundation::ToQColor(color),
                          fillStyle == 1 ? platform::FloodFillStyle::Border : platform::FloodFillStyle::Surface);
}

// ---- raw printer data ----

void TCanvasReport::PrintData(const std::string& bytes)
{
    if (Drawing())
        PassThrough(bytes.substr(0, MaxPassThrough));
}

void TCanvasReport::PrintDataStream(QIODevice& stream, std::int64_t size)
{
    if (!Drawing())
        return;
    // A size of zero or less sends everything from the current position to the end of the stream.
    std::int64_t left = size > 0 ? size : stream.size() - stream.pos();
    while (left > 0) {
        // Blocks of at most PassThroughBlock bytes; an empty read ends the loop even when bytes
        // remain to be sent.
        const QByteArray block = stream.read(std::min<std::int64_t>(left, PassThroughBlock));
        if (block.isEmpty())
            break;
        PassThrough(block.toStdString());
        left -= block.size();
    }
}

// Only a job takes the bytes: a preview has none and sends nothing.
void TCanvasReport::PassThrough(const std::string& bytes)
{
    TPrintDevice& device = Device();
    // Nothing is reported when the device is not printing, the data is empty, the device accepted
    // it, or there is no status label to show it on.
    if (!device.Printing() || bytes.empty() || device.PassThrough(bytes) || !StatusLabel)
        return;
    StatusLabel->SetCaption("Printer data dropped: " + GetDeviceName() + " takes no raw data.");
}

void TCanvasReport::FillRect(const platform::GdiRect& rect)
{
    if (Drawing())
        GetCanvas().fillRect(rect);
}

// The frame takes the brush's colour, one pixel wide.
void TCanvasReport::FrameRect(const platform::GdiRect& rect)
{
    if (Drawing())
        GetCanvas().frameRect(rect, GetCanvas().brush().color);
}

void TCanvasReport::DrawFocusRect(const platform::GdiRect& rect)
{
    if (Drawing())
        GetCanvas().drawFocusRect(rect);
}

// ---- bitmaps ----

void TCanvasReport::Draw(double x, double y, const QImage& graphic)
{
    if (!Drawing() || graphic.isNull())
        return;
    const QPoint at = DevicePoint(x, y);
    GetCanvas().drawImage(at.x(), at.y(), graphic);
}

void TCanvasReport::StretchDraw(const platform::GdiRect& rect, const QImage& graphic)
{
    if (Drawing() && !graphic.isNull())
        GetCanvas().stretchDraw(rect, graphic);
}

void TCanvasReport::PrintBitmap(double x, double y, double factorX, double factorY, const QImage& bitmap)
{
    if (!Drawing() || bitmap.isNull())
        return;
    const QPoint at = DevicePoint(x, y);
    const auto scaled = [](int size, double factor) {
        return static_cast<int>(RoundHalfEven(size * Tame(factor, LargestFactor)));
    };
    DrawBitmap(bitmap, {at.x(), at.y(), at.x() + scaled(bitmap.width(), factorX),
                        at.y() + scaled(bitmap.height(), factorY)});
}

void TCanvasReport::PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& bitmap)
{
    if (!Drawing() || bitmap.isNull())
        return;
    const QPoint a = DevicePoint(x1, y1), b = DevicePoint(x2, y2);
    DrawBitmap(bitmap, {a.x(), a.y(), b.x(), b.y()});
}

void TCanvasReport::DrawBitmap(const QImage& image, const platform::GdiRect& target)
{
    platform::GdiCanvas& canvas = GetCanvas();
    // Mode 0 stretches the image over the target; any other mode combines source and destination
    // with a bitwise AND.
    if (BitmapMode == 0) {
        canvas.stretchDraw(target, image);
        return;
    }
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(QRect(target.left, target.top, target.width(), target.height()), image);
    painter.restore();
}

void TCanvasReport::BrushCopy(const platform::GdiRect& target, const QImage& bitmap, const platform::GdiRect& source,
                              TColor replaced)
{
    if (!Drawing() || bitmap.isNull())
        return;
    // The copied part is converted to 32-bit ARGB so each scan line can be read as QRgb values.
    QImage part = bitmap.copy(source.left, source.top, source.width(), source.height())
                      .convertToFormat(QImage::Format_ARGB32);
    const QRgb old = foundation::ToQColor(replaced).rgb();
    const QRgb brush = GetCanvas().brush().color.rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        // Only the colour bytes are compared, so pixels of the replaced colour change whatever
        // their alpha; they take the brush colour.
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (old & 0xFFFFFF))
                line[x] = brush;
    }
    GetCanvas().stretchDraw(target, part);
}

// ---- text ----

void TCanvasReport::PrintCenter(const std::string& text, double x)
{
    PrintAligned(text, AlignCenter, x);
}

void TCanvasReport::PrintLeft(const std::string& text, double x)
{
    PrintAligned(text, AlignLeft, x);
}

void TCanvasReport::PrintRight(const std::string& text, double x)
{
    PrintAligned(text, AlignRight, x);
}

void TCanvasReport::PrintAligned(const std::string& text, int alignment, double x)
{
    if (!Drawing())
        return;
    // A text without a format block start, or with format codes ignored, is drawn as a single run.
    if (IgnoreFormatCodes || text.find(FormatBlockStart) == std::string::npos)
        TextOutAligned(text, alignment, x);
    else
        PrintFormatted(text, alignment, x);
}

void TCanvasReport::TextOutAligned(const std::string& text, int alignment, double x)
{
    platform::GdiCanvas& canvas = GetCanvas();
    // Selects the report font into the canvas; RestoreCanvasFont at the end undoes it.
    SelectCanvasFont();
    const QString q = QString::fromStdString(text);
    const QFontMetrics metrics(canvas.font());
    const int width = metrics.horizontalAdvance(q);
    const int ascent = metrics.ascent();
    const int height = metrics.ascent() + metrics.descent();
    int reference = 0; // the device Y the text is aligned to
    int top = 0;       // the text's top relative to it
    // The line's edges in inches, whatever the report's units.
    const double lineTop = YPos - LineAscent;
    const double lineBottom = YPos + LineDescent;
    // The vertical anchor depends on the font position: superscripts are placed from a point
    // between the line's edges, subscripts and bottom alignment end at the line bottom, top
    // alignment starts above the line top by the internal leading, and plain text sits its
    // baseline on YPos.
    if (FontState.Superscript) {
        reference = DeviceY((lineBottom - LineHeight + lineTop) / 2);
    } else if (FontState.Subscript || FontState.Align == tpBottom) {
        reference = DeviceY(lineBottom) + 1;
        top = -height;
    } else if (FontState.Align == tpTop) {
        reference = DeviceY(lineTop - FontState.InternalLeading);
    } else {
        reference = DeviceY(YPos) + 1;
        top = -ascent;
    }
    const int anchor = DeviceX(x);
    // Right alignment ends the text at the anchor and centring puts its middle there: 200 pixels
    // wide gives offsets −200 and −100.
    const int left = alignment == AlignRight ? -width : alignment == AlignCenter ? -width / 2 : 0;
    const platform::GdiBrush brush = canvas.brush();
    // The brush is set to the text background for this call only and restored after drawing.
    canvas.brush().pattern = QImage();
    canvas.brush().clear = GetTextBKMode() == bkTransparent;
    canvas.brush().color = foundation::ToQColor(GetBKColor());
    QPainter& painter = canvas.painter();
    painter.save();
    // Moving the origin to the anchor lets the rotation turn the text around its own reference
    // point.
    painter.translate(anchor, reference);
    painter.rotate(-FontState.Rotation);
    if (!q.isEmpty())
        canvas.textOut(left, top, q);
    painter.restore();
    canvas.brush() = brush;
    RestoreCanvasFont();
    // The run was measured at the zoom and scale it is drawn with: the cursor takes them out again.
    XPos = x;
    // At a scale of 100 the width in pixels is divided by XDPI: 300 pixels at 300 pixels an inch
    // is 1 inch.
    const double advance = InchesToUnitsX(width * GetScaleX() / (XDPI * 100.0));
    // Only left and centred texts move the cursor: left by the full width, centred by half;
    // right-aligned texts leave it at x.
    if (alignment == AlignLeft)
        AdvanceCursor(advance);
    else if (alignment == AlignCenter)
        AdvanceCursor(advance / 2);
}

// Runs between format blocks are set one after another from the left edge, each in the font its
// blocks give; the font of the report comes back afterwards, as the format blocks change only this text.
void TCanvasReport::PrintFormatted(const std::string& text, int alignment, double x)
{
    // The saved font comes back after the loop, whatever the format blocks set.
    PushFont();
    if (alignment != AlignLeft) {
        // The measured width is divided by pixels an inch at the zoom, giving inches by which to
        // shift the start left by all of it or half.
        const double width = FormattedTextWidth(*this, text) / (ZoomPercent / 100.0 * XDPI);
        x -= alignment == AlignRight ? width : width / 2;
    }
    std::size_t position = 0;
    std::string run;
    while (position < text.size()) {
        // ProcessFormatBlock applies any block at the position and returns the next run; a call
        // that yields no text just moves on.
        ProcessFormatBlock(*this, text, position, run);
        if (run.empty())
            continue;
        TextOutAligned(run, AlignLeft, x);
        // Left alignment advanced the cursor, so the next run starts where this one ended.
        x = XPos;
    }
    PopFont();
}

// Spreads the words over the width (inches); a text without blanks is spread letter by letter.
// Widths are compared as TextWidth gives them, at the zoom and scale the text is drawn with.
void TCanvasReport::PrintBlock(const std::string& recorded, double x, double width)
{
    if (!Drawing())
        return;
    std::string text = recorded;
    std::size_t gaps = CountInnerBlanks(text);
    // For "abc" the loop makes "a b c" with two gaps, so the letters are spread instead of the
    // word.
    if (gaps == 0) {
        std::string spaced;
        for (char c : text) {
            if (!spaced.empty() && spaced.back() != ' ' && c != ' ') {
                spaced += ' ';
                ++gaps;
            }
            spaced += c;
        }
        text = spaced;
    }
    // At least one gap, so a single-letter text does not divide by zero.
    gaps = std::max<std::size_t>(gaps, 1);
    // The spare width, in the same measure as TextWidth, is shared equally between the gaps: 100
    // spare over 4 gaps adds 25 to each blank.
    const double extra =
        (InchesToUnitsX(width) * GetScaleX() * ZoomPercent / 10000.0 - TextWidth(text)) / static_cast<double>(gaps);
    const double step = TextWidth(" ") + extra;
    // The first word sits at the left edge; each later one is placed after its blanks, each blank
    // widened by the extra.
    TextOutAligned(SplitFirstWord(text), AlignLeft, x);
    while (!text.empty()) {
        const std::size_t blanks = TakeLeadingBlanks(text);
        const std::string word = SplitFirstWord(text);
        PrintWordAfterGap(word, TextWidth(word) + static_cast<double>(blanks) * step);
    }
}

void TCanvasReport::PrintWordAfterGap(const std::string& word, double distance)
{
    const double wordWidth = TextWidth(word);
    const double gap = distance - wordWidth;
    const double blank = TextWidth(" ");
    // Count of whole blanks that fit into the gap, used to paint the background under it.
    const double blanks = blank > 0 ? std::trunc(gap / blank) : 0;
    if (blanks > 0) {
        const double at = XPos;
        TextOutAligned(std::string(static_cast<std::size_t>(std::min(blanks, 1000.0)), ' '), AlignLeft, at);
        // Painting the blanks advanced the cursor; it goes back so the gap is added exactly once.
        XPos = at;
    }
    AdvanceCursor(gap);
    // The blank is right-aligned to end at the gap's end, then the word is right-aligned to end
    // one word width later; neither call moves the cursor, hence the explicit advances.
    TextOutAligned(" ", AlignRight, XPos);
    AdvanceCursor(wordWidth);
    TextOutAligned(word, AlignRight, XPos);
}

void TCanvasReport::TextRect(const platform::GdiRect& clip, double x, double y, const std::string& text)
{
    if (!Drawing() || text.empty())
        return;
    platform::GdiCanvas& canvas = GetCanvas();
    SelectCanvasFont();
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setClipRect(QRect(clip.left, clip.top, clip.width(), clip.height()));
    const platform::GdiBrush brush = canvas.brush();
    // Without a clear brush the clip rectangle is filled with the text background, and the brush
    // is then cleared so the text itself paints none.
    if (!brush.clear)
        painter.fillRect(QRect(clip.left, clip.top, clip.width(), clip.height()), foundation::ToQColor(GetBKColor()));
    canvas.brush().clear = true;
    canvas.brush().pattern = QImage();
    // y is the baseline: the text's top is raised by the font's ascent.
    canvas.textOut(DeviceX(UnitsToInchesX(x)), DeviceY(UnitsToInchesY(y)) - QFontMetrics(canvas.font()).ascent(), QString::fromStdString(text));
    canvas.brush() = brush;
    painter.restore();
    RestoreCanvasFont();
}

} // namespace report
