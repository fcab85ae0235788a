// The stream player's commands: each recorded operation carried out again on the engine's canvas.
#include "FilePrint.h"

#include "platform/GdiCanvas.h"
#include "platform/PictureFormats.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Damaged streams may hold any single; positions beyond this many inches are clamped so that
// every conversion to device pixels stays a plain integer.
constexpr double FarthestInches = 1000;
// Upper bound for a recorded font height: FitFont clamps the height into 0 to 5 inches before it
// is applied.
constexpr double LargestFontInches = 5;
// Largest width or height, in the picture's own bounding units, that DecodeGraphic renders. A
// picture with a larger bounding box yields a null image instead of an oversized allocation.
constexpr int LargestPicture = 10000;

// Gives 0 for NaN or infinity and clamps everything else into -limit..limit. For example,
// Tame(1e30, 1000) is 1000, Tame(-3, 1000) is -3, and Tame(NaN, 1000) is 0.
double Tame(double value, double limit)
{
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0;
}

} // namespace

// ---- conversions and state ----

platform::GdiRect TFilePrinter::DeviceRect(const TStreamRect& rect) const
{
    // Each corner goes through DeviceX/DeviceY on its own, so the rect reads left, top, right,
    // bottom from the recorded top-left and bottom-right points in inches.
    return {DeviceX(rect.TopLeft.X), DeviceY(rect.TopLeft.Y), DeviceX(rect.BottomRight.X),
            DeviceY(rect.BottomRight.Y)};
}

// Bitmaps go through platform::DecodeBitmap and icons through Qt's ICO reader. Every other kind is
// read as QPicture data and rendered onto a transparent image of its bounding size. Any failure
// gives a null QImage, not an exception.
QImage TFilePrinter::DecodeGraphic(const TStreamGraphic& graphic) const
{
    const QByteArray bytes(graphic.Data.data(), static_cast<qsizetype>(graphic.Data.size()));
    // Only the bitmap and icon paths are guarded; an EInvalidGraphic from them becomes a null
    // image.
    try {
        if (graphic.Kind == gkBitmap)
            return platform::DecodeBitmap(bytes);
        if (graphic.Kind == gkIcon)
            return QImage::fromData(bytes, "ICO");
    } catch (const platform::EInvalidGraphic&) {
        return {};
    }
    // Kinds other than bitmap and icon fall through to here and are treated as picture data.
    QPicture picture;
    picture.setData(bytes.constData(), static_cast<uint>(bytes.size()));
    const QRect bounds = picture.boundingRect();
    // An empty bounding box, or one over LargestPicture on either side, gives a null image before
    // any pixels are allocated.
    if (bounds.isEmpty() || bounds.width() > LargestPicture || bounds.height() > LargestPicture)
        return {};
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawing at the negated top-left moves the picture's bounds onto the image origin, so a
    // picture whose bounds start at (50, 20) lands at (0, 0).
    painter.drawPicture(-bounds.topLeft(), picture);
    return image;
}

// ---- the command loop ----

void TFilePrinter::Carry(const TStreamCommand& command)
{
    // Text codes are played only while output is not suppressed. Font codes are always applied, so
    // the font state keeps following the recording even over suppressed stretches.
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
    // Relies on the code numbering: every code up to scPrintDataStream draws, except the four
    // background and scale codes, which set state and go to CarryState.
    if (command.Code <= scPrintDataStream && command.Code != scTextBKMode && command.Code != scSetBKColor
        && command.Code != scScaleX && command.Code != scScaleY) {
        if (!OutputSuppressed())
            CarryDrawing(command);
        return;
    }
    // Pens, brushes, modes, line metrics, output codes, orientation and bin all end up here.
    CarryState(command);
}

// Recorded positions are inches, the player's own units, so the canvas operations take them as they are.
void TFilePrinter::CarryDrawing(const TStreamCommand& c)
{
    const auto p = [&](std::size_t i) { return QPointF(c.Points[i].X, c.Points[i].Y); };
    switch (c.Code) {
    case scArc: Arc(p(0).x(), p(0).y(), p(1).x(), p(1).y(), p(2).x(), p(2).y(), p(3).x(), p(3).y()); break;
    case scChord: Chord(p(0).x(), p(0).y(), p(1).x(), p(1).y(), p(2).x(), p(2).y(), p(3).x(), p(3).y()); break;
    case scPie: Pie(p(0).x(), p(0).y(), p(1).x(), p(1).y(), p(2).x(), p(2).y(), p(3).x(), p(3).y()); break;
    // The recorded source canvas means nothing here: the part is copied within the page.
    case scCopyRect: CopyRect(DeviceRect(c.Rects[0]), GetCanvas(), DeviceRect(c.Rects[1])); break;
    // Longs[0] holds the fill colour and Longs[1] the fill style, in the order the filer writes
    // them.
    case scFloodFill: FloodFill(p(0).x(), p(0).y(), static_cast<TColor>(c.Longs[0]), c.Longs[1]); break;
    // Raw printer data goes on as recorded: neither converted nor expanded.
    case scPrintData: PrintData(c.Texts[0]); break;
    // The recorded bytes are wrapped in a read-only QBuffer so that PrintDataStream reads them
    // like any device, with the whole buffer as its size.
    case scPrintDataStream: {
        QByteArray bytes = QByteArray::fromStdString(c.Data);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PrintDataStream(buffer, bytes.size());
        break;
    }
    case scBrushCopy:
        // Rects[0] is the target and Rects[1] the source, matching the order the filer writes;
        // Longs[0] is the colour to replace.
        BrushCopy(DeviceRect(c.Rects[0]), DecodeGraphic(c.Graphics[0]), DeviceRect(c.Rects[1]),
                  static_cast<TColor>(c.Longs[0]));
        break;
    case scDraw: Draw(p(0).x(), p(0).y(), DecodeGraphic(c.Graphics[0])); break;
    case scDrawFocusRect: DrawFocusRect(DeviceRect(c.Rects[0])); break;
    case scEllipse: Ellipse(p(0).x(), p(0).y(), p(1).x(), p(1).y()); break;
    case scFillRect: FillRect(DeviceRect(c.Rects[0])); break;
    case scFrameRect: FrameRect(DeviceRect(c.Rects[0])); break;
    case scLineTo: LineTo(p(0).x(), p(0).y()); break;
    case scMoveTo: MoveTo(p(0).x(), p(0).y()); break;
    case scPolygon:
    case scPolyline: {
        std::vector<QPointF> points;
        points.reserve(c.Points.size());
        for (std::size_t i = 0; i < c.Points.size(); ++i)
            points.push_back(p(i));
        if (c.Code == scPolygon)
            Polygon(points);
        else
            Polyline(points);
        break;
    }
    case scPrintBitmap:
        // Singles[0] and Singles[1] are the two scale factors the filer writes after the point.
        PrintBitmap(p(0).x(), p(0).y(), c.Singles[0], c.Singles[1], DecodeGraphic(c.Graphics[0]));
        break;
    case scPrintBitmapRect:
        PrintBitmapRect(p(0).x(), p(0).y(), p(1).x(), p(1).y(), DecodeGraphic(c.Graphics[0]));
        break;
    case scRectangle: Rectangle(p(0).x(), p(0).y(), p(1).x(), p(1).y()); break;
    case scShadeRect: ShadeRect(p(0).x(), p(0).y(), p(1).x(), p(1).y()); break;
    // The corner width and height come from Singles as recorded, without Tame.
    case scRoundRect: RoundRect(p(0).x(), p(0).y(), p(1).x(), p(1).y(), c.Singles[0], c.Singles[1]); break;
    case scStretchDraw: StretchDraw(DeviceRect(c.Rects[0]), DecodeGraphic(c.Graphics[0])); break;
    default: break;
    }
}

// Starts from the canvas's current pen and brush, so a single-property command changes only that
// property, while the record codes replace the whole pen or brush.
void TFilePrinter::CarryState(const TStreamCommand& c)
{
    const auto color = [&] { return static_cast<TColor>(c.Longs[0]); };
    TReportPen pen = GetPen();
    TReportBrush brush = GetBrush();
    switch (c.Code) {
    // A zero byte means transparent; any other value means opaque.
    case scTextBKMode: SetTextBKMode(c.Bytes[0] == 0 ? bkTransparent : bkOpaque); break;
    case scSetBKColor: SetBKColor(color()); break;
    case scBitmapMode: BitmapMode = c.Bytes[0]; break;
    case scFrameMode: SetFrameMode(c.Bytes[0]); break;
    case scBrushRecord:
        // Out-of-range style bytes are clamped to bsDiagCross. A record without a graphic leaves
        // the brush with no pattern.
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
        // Layout: Bytes[0] is the mode (capped at pmNotXor), Bytes[1] the style (capped at
        // psInsideFrame), Longs[0] the colour and Singles[0] the width in inches.
        pen = {color(), static_cast<TPenStyle>(std::min<int>(c.Bytes[1], psInsideFrame)), PenWidth(c.Singles[0]),
               static_cast<TPenMode>(std::min<int>(c.Bytes[0], pmNotXor))};
        ApplyPen(pen);
        break;
    case scPenColor: pen.Color = color(); ApplyPen(pen); break;
    case scPenMode: pen.Mode = static_cast<TPenMode>(std::min<int>(c.Bytes[0], pmNotXor)); ApplyPen(pen); break;
    case scPenStyle: pen.Style = static_cast<TPenStyle>(std::min<int>(c.Bytes[0], psInsideFrame)); ApplyPen(pen); break;
    case scPenWidth: pen.Width = PenWidth(c.Singles[0]); ApplyPen(pen); break;
    case scLineMetrics:
        // Each metric is clamped to ±1000 inches, and NaN becomes 0.
        LineAscent = Tame(c.Singles[0], FarthestInches);
        LineDescent = Tame(c.Singles[1], FarthestInches);
        LineHeight = Tame(c.Singles[2], FarthestInches);
        break;
    case scPreviewOnly: OutputToPreviewOnly(); break;
    case scPrinterOnly: OutputToPrinterOnly(); break;
    case scOutputBoth: OutputToBoth(); break;
    case scOrientation:
        // A value above poLandScape is ignored. A valid one is only stored in pendingOrientation_
        // here and is not applied to the canvas.
        if (c.Bytes[0] <= poLandScape)
            pendingOrientation_ = c.Bytes[0];
        break;
    case scSelectBin:
        // The bin is selected only when a printer exists, and its name goes through Expanded like
        // printed text.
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
    // Converts inches to device pixels at the current scale and zoom, with the width first clamped
    // to ±1 inch. For example, at XDPI 600, 0.01 inch, scale 100 and zoom 100,
    // 600·0.01·100·100/10000 gives 6 pixels.
    return static_cast<int>(RoundHalfEven(XDPI * Tame(inches, 1) * GetScaleX() * ZoomPercent / 10000.0));
}

void TFilePrinter::CarryFont(const TStreamCommand& c)
{
    // Any nonzero byte counts as set.
    const auto flag = [&](std::size_t i) { return c.Bytes[i] != 0; };
    switch (c.Code) {
    // Layout: Texts[0] is the name, Longs[0] the colour, Bytes[0] pitch and Bytes[1..4] bold,
    // italic, underline and strike-out. An optional Bytes[5] holds the charset and an optional
    // Words[0] the rotation. The height is fitted with no sample width, so it is never shrunk
    // here.
    case scFontRecord:
        // The name is cut to 60 bytes after expansion.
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
    // A height command may carry the writer's sample width as Singles[1]; without it the height is
    // set as recorded.
    case scFontHeight: FitFont(c.Singles[0], c.Singles.size() > 1 ? c.Singles[1] : 0); break;
    case scFontBold: SetBold(flag(0)); break;
    case scFontUnderline: SetUnderline(flag(0)); break;
    case scFontItalic: SetItalic(flag(0)); break;
    case scFontStrikeOut: SetStrikeOut(flag(0)); break;
    case scFontSuperscript: SetSuperscript(flag(0)); break;
    case scFontSubscript: SetSubscript(flag(0)); break;
    case scFontRotation: SetFontRotation(static_cast<std::int16_t>(c.Words[0])); break;
    // Any alignment byte beyond tpBottom falls back to baseline alignment.
    case scFontAlign: SetFontAlign(c.Bytes[0] <= tpBottom ? c.Bytes[0] : std::uint8_t{tpBaseline}); break;
    case scFontCharset: SetFontCharset(c.Bytes[0]); break;
    default: break;
    }
    // Every font command ends with FontChanged, even when FitFont has already called it.
    FontChanged();
}

// Shrinks the font by 1.1 pixels at a time until the sample is no wider than the writer measured
// it (in inches), giving up when a step no longer narrows it.
void TFilePrinter::FitFont(double height, double sampleWidth)
{
    // The height is clamped into 0..5 inches, so NaN and negative heights become 0.
    const double h = std::max(Tame(height, LargestFontInches), 0.0);
    SetFontHeight(h);
    FontChanged();
    // No fitting takes place when the sample width is zero, negative, NaN or infinite, or when
    // output is suppressed. The !(x > 0) form also catches NaN.
    if (!(sampleWidth > 0) || !std::isfinite(sampleWidth) || OutputSuppressed())
        return;
    // Each step removes 1.1 device pixels at the current zoom. At YDPI 600 and zoom 100, a 0.5
    // inch font (300 px) becomes 298.9 px, about 0.49817 inch.
    const double pixelsPerInch = YDPI * ZoomPercent / 100.0;
    // The measured width is divided back by the zoom so that it compares with the writer's width,
    // which was taken at 100%.
    double s = TextWidth(StreamFontSample) * 100.0 / ZoomPercent;
    while (s > sampleWidth) {
        SetFontHeight((GetFontHeight() * pixelsPerInch - 1.1) / pixelsPerInch);
        FontChanged();
        const double old = s;
        s = TextWidth(StreamFontSample) * 100.0 / ZoomPercent;
        // When a step does not narrow the sample, the original height is restored instead of
        // leaving a half-shrunk font, and the loop cannot run forever.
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
        // The clip rect is converted to device pixels, and the text position is taken in inches
        // from Points[0].
        TextRect(DeviceRect(c.Rects[0]), c.Points[0].X, c.Points[0].Y, expanded(0));
        return;
    }
    // Layout shared with the filer: Singles[0] is the baseline Y, Singles[1] the x position and
    // Singles[2] a block's width. YPos is set before printing because the print calls take only x.
    YPos = Tame(c.Singles[0], FarthestInches);
    const double x = Tame(c.Singles[1], FarthestInches);
    switch (c.Code) {
    case scPrintCenter: PrintCenter(expanded(0), x); break;
    case scPrintLeft: PrintLeft(expanded(0), x); break;
    case scPrintRight: PrintRight(expanded(0), x); break;
    // Covers both block codes; each carries its width in Singles[2].
    default: PrintBlock(expanded(0), x, Tame(c.Singles[2], FarthestInches)); break;
    }
}

} // namespace report
