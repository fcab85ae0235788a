// The stream player's commands: each recorded operation carried out again on the engine's canvas.
#include "FilePrint.h"

#include "foundation/ColorUtils.h"
#include "platform/GdiCanvas.h"
#include "platform/PictureFormats.h"
#include "report/ReportFormat.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

enum TextAlignment { AlignLeft = 0, AlignRight = 2, AlignCenter = 6 };

// Damaged streams may hold any single; positions beyond this many inches are clamped so that
// every conversion to device pixels stays a plain integer.
constexpr double FarthestInches = 1000;
constexpr double LargestFontInches = 5;
constexpr int LargestPicture = 10000;

double Tame(double value, double limit)
{
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
}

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
    std::size_t end = text.find_first_not_of(' ');
    end = end == std::string::npos ? text.size() : text.find(' ', end);
    end = end == std::string::npos ? text.size() : end;
    std::string word = text.substr(0, end);
    text.erase(0, end);
    return word;
}

std::size_t TakeLeadingBlanks(std::string& text)
{
    const std::size_t count = std::min(text.find_first_not_of(' '), text.size());
    text.erase(0, count);
    return count;
}

} // namespace

// ---- conversions and state ----

int TFilePrinter::DeviceX(double inches) const
{
    return InchesToDeviceX(Tame(inches, FarthestInches));
}

int TFilePrinter::DeviceY(double inches) const
{
    return InchesToDeviceY(Tame(inches, FarthestInches));
}

QPoint TFilePrinter::DevicePoint(const TStreamPoint& point) const
{
    return {DeviceX(point.X), DeviceY(point.Y)};
}

platform::GdiRect TFilePrinter::DeviceRect(const TStreamRect& rect) const
{
    return {DeviceX(rect.TopLeft.X), DeviceY(rect.TopLeft.Y), DeviceX(rect.BottomRight.X),
            DeviceY(rect.BottomRight.Y)};
}

// Rectangles and ellipses keep the pen's width inside or around the corners by the frame mode.
platform::GdiRect TFilePrinter::AdjustedFrame(const TStreamPoint& a, const TStreamPoint& b)
{
    const QPoint p1 = DevicePoint(a);
    const QPoint p2 = DevicePoint(b);
    const int x1 = std::min(p1.x(), p2.x()), x2 = std::max(p1.x(), p2.x());
    const int y1 = std::min(p1.y(), p2.y()), y2 = std::max(p1.y(), p2.y());
    const int pen = GetCanvas().pen().width;
    const TPenStyle style = GetPen().Style;
    int e = 0, s = 0;
    if (style == psClear) {
        e = s = 0;
    } else if (style == psInsideFrame || FrameMode == 1) {
        s = 1;
    } else if (FrameMode == 0) {
        e = pen / 2;
        s = pen - e;
    } else {
        e = -(pen / 2);
        s = e - pen;
    }
    return {x1 + e, y1 + e, x2 - s + 2, y2 - s + 2};
}

QImage TFilePrinter::DecodeGraphic(const TStreamGraphic& graphic) const
{
    const QByteArray bytes(graphic.Data.data(), static_cast<qsizetype>(graphic.Data.size()));
    try {
        if (graphic.Kind == gkBitmap)
            return platform::DecodeBitmap(bytes);
        if (graphic.Kind == gkIcon)
            return QImage::fromData(bytes, "ICO");
    } catch (const platform::EInvalidGraphic&) {
        return {};
    }
    QPicture picture;
    picture.setData(bytes.constData(), static_cast<uint>(bytes.size()));
    const QRect bounds = picture.boundingRect();
    if (bounds.isEmpty() || bounds.width() > LargestPicture || bounds.height() > LargestPicture)
        return {};
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPicture(-bounds.topLeft(), picture);
    return image;
}

// ---- the command loop ----

void TFilePrinter::Carry(const TStreamCommand& command)
{
    switch (command.Code) {
    case scPrintCenter: case scPrintLeft: case scPrintRight: case scPrintBlockOld: case scPrintBlock:
    case scTextRect:
        if (!OutputSuppressed())
            CarryText(command);
        return;
    case scFontRecord: case scFontName: case scFontColor: case scFontPitch: case scFontHeight:
    case scFontBold: case scFontUnderline: case scFontItalic: case scFontStrikeOut: case scFontSuperscript:
    case scFontSubscript: case scFontRotation: case scFontAlign: case scFontCharset:
        CarryFont(command);
        return;
    default:
        break;
    }
    if (command.Code <= scPrintDataStream && command.Code != scTextBKMode && command.Code != scSetBKColor
        && command.Code != scScaleX && command.Code != scScaleY) {
        if (!OutputSuppressed())
            CarryDrawing(command);
        return;
    }
    CarryState(command);
}

void TFilePrinter::CarryDrawing(const TStreamCommand& c)
{
    platform::GdiCanvas& canvas = GetCanvas();
    switch (c.Code) {
    case scArc: {
        const platform::GdiRect r{DeviceX(c.Points[0].X), DeviceY(c.Points[0].Y), DeviceX(c.Points[1].X),
                                  DeviceY(c.Points[1].Y)};
        canvas.arc(r, DevicePoint(c.Points[2]), DevicePoint(c.Points[3]));
        break;
    }
    case scBrushCopy:
        BrushCopy(DecodeGraphic(c.Graphics[0]), DeviceRect(c.Rects[0]), c.Rects[1], static_cast<TColor>(c.Longs[0]));
        break;
    case scDraw: {
        const QImage image = DecodeGraphic(c.Graphics[0]);
        if (!image.isNull())
            canvas.drawImage(DeviceX(c.Points[0].X), DeviceY(c.Points[0].Y), image);
        break;
    }
    case scDrawFocusRect: canvas.drawFocusRect(DeviceRect(c.Rects[0])); break;
    case scEllipse: canvas.ellipse(AdjustedFrame(c.Points[0], c.Points[1])); break;
    case scFillRect: canvas.fillRect(DeviceRect(c.Rects[0])); break;
    case scFrameRect: canvas.frameRect(DeviceRect(c.Rects[0]), canvas.brush().color); break;
    case scLineTo: LineTo(c.Points[0].X, c.Points[0].Y); break;
    case scMoveTo: MoveTo(c.Points[0].X, c.Points[0].Y); break;
    case scPolygon:
    case scPolyline: {
        std::vector<QPoint> points;
        points.reserve(c.Points.size());
        for (const TStreamPoint& point : c.Points)
            points.push_back(DevicePoint(point));
        if (c.Code == scPolygon)
            canvas.polygon(points);
        else
            canvas.polyline(points);
        break;
    }
    case scPrintBitmap: {
        const QImage image = DecodeGraphic(c.Graphics[0]);
        const QPoint at = DevicePoint(c.Points[0]);
        const double fx = Tame(c.Singles[0], LargestPicture), fy = Tame(c.Singles[1], LargestPicture);
        if (!image.isNull())
            DrawBitmap(image, {at.x(), at.y(), at.x() + static_cast<int>(RoundHalfEven(image.width() * fx)),
                               at.y() + static_cast<int>(RoundHalfEven(image.height() * fy))});
        break;
    }
    case scPrintBitmapRect: {
        const QImage image = DecodeGraphic(c.Graphics[0]);
        const QPoint a = DevicePoint(c.Points[0]), b = DevicePoint(c.Points[1]);
        if (!image.isNull())
            DrawBitmap(image, {a.x(), a.y(), b.x(), b.y()});
        break;
    }
    case scRectangle: canvas.rectangle(AdjustedFrame(c.Points[0], c.Points[1])); break;
    case scShadeRect: ShadeRect(c.Points[0].X, c.Points[0].Y, c.Points[1].X, c.Points[1].Y); break;
    case scRoundRect: {
        const QPoint a = DevicePoint(c.Points[0]), b = DevicePoint(c.Points[1]);
        const double factor = GetScaleX() * ZoomPercent / 10000.0 * XDPI;
        canvas.roundRect({a.x(), a.y(), b.x(), b.y()},
                         static_cast<int>(RoundHalfEven(Tame(c.Singles[0], FarthestInches) * factor)),
                         static_cast<int>(RoundHalfEven(Tame(c.Singles[1], FarthestInches) * factor)));
        break;
    }
    case scStretchDraw: {
        const QImage image = DecodeGraphic(c.Graphics[0]);
        if (!image.isNull())
            canvas.stretchDraw(DeviceRect(c.Rects[0]), image);
        break;
    }
    default:
        // Chords, pies and flood fills have no counterpart on the canvas; copies from another
        // canvas and raw printer data have no meaning once recorded.
        break;
    }
}

void TFilePrinter::ShadeRect(double x1, double y1, double x2, double y2)
{
    CheckPrinting();
    if (!OutputSuppressed())
        GetCanvas().rectangle({DeviceX(x1), DeviceY(y1), DeviceX(x2) + 1, DeviceY(y2) + 1});
}

// Lines are drawn as recorded: the player never merges them.
void TFilePrinter::MoveTo(double x, double y)
{
    CheckPrinting();
    if (!OutputSuppressed())
        GetCanvas().moveTo(DeviceX(x), DeviceY(y));
}

void TFilePrinter::LineTo(double x, double y)
{
    CheckPrinting();
    if (!OutputSuppressed())
        GetCanvas().lineTo(DeviceX(x), DeviceY(y));
}

void TFilePrinter::DrawBitmap(const QImage& image, const platform::GdiRect& target)
{
    platform::GdiCanvas& canvas = GetCanvas();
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

void TFilePrinter::BrushCopy(const QImage& image, const platform::GdiRect& target, const TStreamRect& source,
                             TColor replaced)
{
    if (image.isNull())
        return;
    const platform::GdiRect from = DeviceRect(source);
    QImage part = image.copy(from.left, from.top, from.width(), from.height())
                      .convertToFormat(QImage::Format_ARGB32);
    const QRgb old = foundation::ToQColor(replaced).rgb();
    const QRgb brush = GetCanvas().brush().color.rgb();
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (old & 0xFFFFFF))
                line[x] = brush;
    }
    GetCanvas().stretchDraw(target, part);
}

void TFilePrinter::CarryState(const TStreamCommand& c)
{
    const auto color = [&] { return static_cast<TColor>(c.Longs[0]); };
    TReportPen pen = GetPen();
    TReportBrush brush = GetBrush();
    switch (c.Code) {
    case scTextBKMode: SetTextBKMode(c.Bytes[0] == 0 ? bkTransparent : bkOpaque); break;
    case scSetBKColor: SetBKColor(color()); break;
    case scBitmapMode: BitmapMode = c.Bytes[0]; break;
    case scFrameMode: SetFrameMode(c.Bytes[0]); break;
    case scBrushRecord:
        brush = {color(), static_cast<TBrushStyle>(std::min<int>(c.Bytes[0], bsDiagCross)),
                 c.Graphics.empty() ? QImage() : DecodeGraphic(c.Graphics[0])};
        ApplyBrush(brush);
        break;
    case scBrushColor: brush.Color = color(); ApplyBrush(brush); break;
    case scBrushStyle: brush.Style = static_cast<TBrushStyle>(std::min<int>(c.Bytes[0], bsDiagCross)); ApplyBrush(brush); break;
    // A flag of 0 is what the writer records when the pattern goes away, so it removes it.
    case scBrushBitmap:
        brush.Bitmap = c.Graphics.empty() ? QImage() : DecodeGraphic(c.Graphics[0]);
        ApplyBrush(brush);
        break;
    case scPenRecord:
        pen = {color(), static_cast<TPenStyle>(std::min<int>(c.Bytes[1], psInsideFrame)), PenWidth(c.Singles[0]),
               static_cast<TPenMode>(std::min<int>(c.Bytes[0], pmNotXor))};
        ApplyPen(pen);
        break;
    case scPenColor: pen.Color = color(); ApplyPen(pen); break;
    case scPenMode: pen.Mode = static_cast<TPenMode>(std::min<int>(c.Bytes[0], pmNotXor)); ApplyPen(pen); break;
    case scPenStyle: pen.Style = static_cast<TPenStyle>(std::min<int>(c.Bytes[0], psInsideFrame)); ApplyPen(pen); break;
    case scPenWidth: pen.Width = PenWidth(c.Singles[0]); ApplyPen(pen); break;
    case scLineMetrics:
        LineAscent = Tame(c.Singles[0], FarthestInches);
        LineDescent = Tame(c.Singles[1], FarthestInches);
        LineHeight = Tame(c.Singles[2], FarthestInches);
        break;
    case scPreviewOnly: OutputToPreviewOnly(); break;
    case scPrinterOnly: OutputToPrinterOnly(); break;
    case scOutputBoth: OutputToBoth(); break;
    case scOrientation:
        if (c.Bytes[0] <= poLandScape)
            pendingOrientation_ = c.Bytes[0];
        break;
    case scSelectBin:
        if (!NoPrinters())
            SelectBin(Expanded(c.Texts[0]));
        break;
    default:
        // Scales are recorded for the writer's own measures and mean nothing here.
        break;
    }
}

int TFilePrinter::PenWidth(double inches) const
{
    return static_cast<int>(RoundHalfEven(XDPI * Tame(inches, 1) * GetScaleX() * ZoomPercent / 10000.0));
}

void TFilePrinter::CarryFont(const TStreamCommand& c)
{
    const auto flag = [&](std::size_t i) { return c.Bytes[i] != 0; };
    switch (c.Code) {
    case scFontRecord:
        SetFontName(Expanded(c.Texts[0]).substr(0, 60));
        SetFontColor(static_cast<TColor>(c.Longs[0]));
        SetFontPitch(c.Bytes[0]);
        FitFont(c.Singles[0], 0);
        SetBold(flag(1));
        SetItalic(flag(2));
        SetUnderline(flag(3));
        SetStrikeOut(flag(4));
        if (c.Bytes.size() > 5)
            SetFontCharset(c.Bytes[5]);
        if (!c.Words.empty())
            SetFontRotation(static_cast<std::int16_t>(c.Words[0]));
        break;
    case scFontName: SetFontName(Expanded(c.Texts[0]).substr(0, 60)); break;
    case scFontColor: SetFontColor(static_cast<TColor>(c.Longs[0])); break;
    case scFontPitch: SetFontPitch(c.Bytes[0]); break;
    case scFontHeight: FitFont(c.Singles[0], c.Singles.size() > 1 ? c.Singles[1] : 0); break;
    case scFontBold: SetBold(flag(0)); break;
    case scFontUnderline: SetUnderline(flag(0)); break;
    case scFontItalic: SetItalic(flag(0)); break;
    case scFontStrikeOut: SetStrikeOut(flag(0)); break;
    case scFontSuperscript: SetSuperscript(flag(0)); break;
    case scFontSubscript: SetSubscript(flag(0)); break;
    case scFontRotation: SetFontRotation(static_cast<std::int16_t>(c.Words[0])); break;
    case scFontAlign: SetFontAlign(c.Bytes[0] <= tpBottom ? c.Bytes[0] : std::uint8_t{tpBaseline}); break;
    case scFontCharset: SetFontCharset(c.Bytes[0]); break;
    default: break;
    }
    FontChanged();
}

// Shrinks the font by 1.1 pixels at a time until the sample is no wider than the writer measured
// it (in inches), giving up when a step no longer narrows it.
void TFilePrinter::FitFont(double height, double sampleWidth)
{
    const double h = std::max(Tame(height, LargestFontInches), 0.0);
    SetFontHeight(h);
    FontChanged();
    if (!(sampleWidth > 0) || !std::isfinite(sampleWidth) || OutputSuppressed())
        return;
    const double pixelsPerInch = YDPI * ZoomPercent / 100.0;
    double s = TextWidth(StreamFontSample) * 100.0 / ZoomPercent;
    while (s > sampleWidth) {
        SetFontHeight((GetFontHeight() * pixelsPerInch - 1.1) / pixelsPerInch);
        FontChanged();
        const double old = s;
        s = TextWidth(StreamFontSample) * 100.0 / ZoomPercent;
        if (s >= old) {
            SetFontHeight(h);
            FontChanged();
            break;
        }
    }
}

// ---- text ----

void TFilePrinter::CarryText(const TStreamCommand& c)
{
    const auto expanded = [&](std::size_t i) { return Expanded(c.Texts[i]); };
    if (c.Code == scTextRect) {
        TextRect(DeviceRect(c.Rects[0]), c.Points[0].X, c.Points[0].Y, expanded(0));
        return;
    }
    YPos = Tame(c.Singles[0], FarthestInches);
    const double x = Tame(c.Singles[1], FarthestInches);
    switch (c.Code) {
    case scPrintCenter: PrintCenter(expanded(0), x); break;
    case scPrintLeft: PrintLeft(expanded(0), x); break;
    case scPrintRight: PrintRight(expanded(0), x); break;
    default: PrintBlock(expanded(0), x, Tame(c.Singles[2], FarthestInches)); break;
    }
}

void TFilePrinter::PrintCenter(const std::string& text, double x)
{
    PrintAligned(text, AlignCenter, x);
}

void TFilePrinter::PrintLeft(const std::string& text, double x)
{
    PrintAligned(text, AlignLeft, x);
}

void TFilePrinter::PrintRight(const std::string& text, double x)
{
    PrintAligned(text, AlignRight, x);
}

void TFilePrinter::PrintAligned(const std::string& text, int alignment, double x)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    if (text.find(FormatBlockStart) == std::string::npos)
        TextOutAligned(text, alignment, x);
    else
        PrintFormatted(text, alignment, x);
}

void TFilePrinter::TextOutAligned(const std::string& text, int alignment, double x)
{
    platform::GdiCanvas& canvas = GetCanvas();
    SelectCanvasFont();
    const QString q = QString::fromStdString(text);
    const QFontMetrics metrics(canvas.font());
    const int width = metrics.horizontalAdvance(q);
    const int ascent = metrics.ascent();
    const int height = metrics.ascent() + metrics.descent();
    int reference = 0; // the device Y the text is aligned to
    int top = 0;       // the text's top relative to it
    if (FontState.Superscript) {
        reference = DeviceY((GetLineContentTop() + GetLineTop()) / 2);
    } else if (FontState.Subscript || FontState.Align == tpBottom) {
        reference = DeviceY(GetLineBottom()) + 1;
        top = -height;
    } else if (FontState.Align == tpTop) {
        reference = DeviceY(GetLineTop() - FontState.InternalLeading);
    } else {
        reference = DeviceY(GetLineBaseline()) + 1;
        top = -ascent;
    }
    const int anchor = DeviceX(x);
    const int left = alignment == AlignRight ? -width : alignment == AlignCenter ? -width / 2 : 0;
    const platform::GdiBrush brush = canvas.brush();
    canvas.brush().pattern = QImage();
    canvas.brush().clear = GetTextBKMode() == bkTransparent;
    canvas.brush().color = foundation::ToQColor(GetBKColor());
    QPainter& painter = canvas.painter();
    painter.save();
    painter.translate(anchor, reference);
    painter.rotate(-FontState.Rotation);
    if (!q.isEmpty())
        canvas.textOut(left, top, q);
    painter.restore();
    canvas.brush() = brush;
    RestoreCanvasFont();
    const double inches = static_cast<double>(width) / XDPI;
    XPos = alignment == AlignLeft ? x + inches : alignment == AlignCenter ? x + inches / 2 : x;
}

// Runs between format blocks are set one after another from the left edge, each in the font its
// blocks give; the recorded font comes back afterwards, as the writer never saw it change.
void TFilePrinter::PrintFormatted(const std::string& text, int alignment, double x)
{
    PushFont();
    if (alignment != AlignLeft) {
        const double width = FormattedTextWidth(*this, text) / (ZoomPercent / 100.0 * XDPI);
        x -= alignment == AlignRight ? width : width / 2;
    }
    std::size_t position = 0;
    std::string run;
    while (position < text.size()) {
        ProcessFormatBlock(*this, text, position, run);
        if (run.empty())
            continue;
        TextOutAligned(run, AlignLeft, x);
        x += TextWidth(run) * 100.0 / ZoomPercent;
    }
    PopFont();
}

// Spreads the words over the width; a text without blanks is spread letter by letter.
void TFilePrinter::PrintBlock(const std::string& recorded, double x, double width)
{
    CheckPrinting();
    if (OutputSuppressed())
        return;
    std::string text = recorded;
    std::size_t gaps = CountInnerBlanks(text);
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
    gaps = std::max<std::size_t>(gaps, 1);
    const double extra = (width * GetScaleX() * ZoomPercent / 10000.0 - TextWidth(text)) / static_cast<double>(gaps);
    const double step = TextWidth(" ") + extra;
    TextOutAligned(SplitFirstWord(text), AlignLeft, x);
    while (!text.empty()) {
        const std::size_t blanks = TakeLeadingBlanks(text);
        const std::string word = SplitFirstWord(text);
        PrintWordAfterGap(word, TextWidth(word) + static_cast<double>(blanks) * step);
    }
}

void TFilePrinter::PrintWordAfterGap(const std::string& word, double distance)
{
    const double wordWidth = TextWidth(word);
    const double gap = distance - wordWidth;
    const double blank = TextWidth(" ");
    const double blanks = blank > 0 ? std::trunc(gap / blank) : 0;
    if (blanks > 0) {
        const double at = XPos;
        TextOutAligned(std::string(static_cast<std::size_t>(std::min(blanks, 1000.0)), ' '), AlignLeft, at);
        XPos = at;
    }
    XPos += gap;
    const double at = XPos;
    TextOutAligned(" ", AlignRight, at);
    XPos = at + wordWidth;
    TextOutAligned(word, AlignRight, XPos);
}

void TFilePrinter::TextRect(const platform::GdiRect& clip, double x, double y, const std::string& text)
{
    if (text.empty())
        return;
    platform::GdiCanvas& canvas = GetCanvas();
    SelectCanvasFont();
    QPainter& painter = canvas.painter();
    painter.save();
    painter.setClipRect(QRect(clip.left, clip.top, clip.width(), clip.height()));
    const platform::GdiBrush brush = canvas.brush();
    if (!brush.clear)
        painter.fillRect(QRect(clip.left, clip.top, clip.width(), clip.height()), foundation::ToQColor(GetBKColor()));
    canvas.brush().clear = true;
    canvas.brush().pattern = QImage();
    canvas.textOut(DeviceX(x), DeviceY(y) - QFontMetrics(canvas.font()).ascent(), QString::fromStdString(text));
    canvas.brush() = brush;
    painter.restore();
    RestoreCanvasFont();
}

} // namespace report
