// The preview: zoom, the page frame and grid around the played page, and the page walk for a window.
#include "FilePreview.h"

#include "foundation/ColorUtils.h"
#include "foundation/qorDialogs.h"
#include "platform/Formatting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace report {

namespace {

// Zoom bounds in percent; ApplyZoom holds both typed zooms and fit results to them, so ZoomOut
// from 15 with ZoomInc 10 asks for 5 and gets 10.
constexpr double MinZoom = 10, MaxZoom = 200;
// Room a ruler takes beside the page, in logical pixels; PlaceRulers gives it to rulerLeft_ and
// rulerTop_, and Frame turns it into device pixels.
constexpr int RulerSize = 20;
const QColor RulerColor(255, 255, 128);
const QColor Silver(0xC0, 0xC0, 0xC0);

bool hasLeftRuler(TRulerType type)
{
    return type == rtVertCm || type == rtBothCm || type == rtVertIn || type == rtBothIn;
}

bool hasTopRuler(TRulerType type)
{
    return type == rtHorizCm || type == rtBothCm || type == rtHorizIn || type == rtBothIn;
}

bool isCm(TRulerType type)
{
    return type == rtHorizCm || type == rtVertCm || type == rtBothCm;
}

// Centimetre rulers tick every millimetre, inch rulers every eighth; a label every unit.
int tickLength(int k, bool cm)
{
    // Lengths are in logical pixels. With cm, k=10 gives 18, k=5 gives 15 and the rest 5. With
    // inches, k=8 gives 18, k=4 gives 15, k=2 or 6 gives 10, and odd k gives 5.
    const int perLabel = cm ? 10 : 8;
    if (k % perLabel == 0)
        return 18;
    if (k % perLabel == perLabel / 2)
        return 15;
    return !cm && k % 2 == 0 ? 10 : 5;
}

void rectangle(platform::GdiCanvas& canvas, const platform::GdiRect& r, const QColor& pen, const QColor& brush)
{
    // Pen and brush go back to their defaults before being coloured, so only their colours differ
    // from fresh ones.
    canvas.pen() = platform::GdiPen{};
    canvas.pen().color = pen;
    canvas.brush() = platform::GdiBrush{};
    canvas.brush().color = brush;
    canvas.rectangle(r);
}

void fillRect(platform::GdiCanvas& canvas, const platform::GdiRect& r, const QColor& color)
{
    rectangle(canvas, r, color, color);
}

} // namespace

TFilePreview::TFilePreview() : TFilePrinter(okPreview) {}

// Finish does nothing unless showing. The scratch canvas goes before its painter because it was
// built on that painter.
TFilePreview::~TFilePreview()
{
    Finish();
    scratchCanvas_.reset();
    scratchPainter_.reset();
}

// A fit can ask for any size; it is held to the same bounds as a typed zoom, so a tiny or
// huge scroll box never asks for an empty or enormous page image.
void TFilePreview::SetZoomFactor(double value)
{
    // A fit asked for before the preview shows is made once it knows its scroll box and page.
    if (value < 0 && !showing_) {
        // Start makes this fit after it has read the header and placed the rulers.
        pendingFit_ = value;
        return;
    }
    // A typed zoom clears any pending fit, so the last request before Start wins.
    pendingFit_ = 0;
    ApplyZoom(value);
    // ApplyZoom has already called OnZoomChange; when a handler is set, the redraw is left to it.
    if (!OnZoomChange && showing_)
        RedrawPage();
}

void TFilePreview::ApplyZoom(double value)
{
    // -2 fits the page width and -1 the whole page; the result is then clamped like any typed
    // zoom.
    if (value <= -1.9)
        value = ZoomPageWidthFactor();
    else if (value < 0)
        value = ZoomPageFactor();
    ZoomPercent = std::clamp(value, MinZoom, MaxZoom);
    SyncCanvasFontHeight();
    DoZoomChange();
}

void TFilePreview::SetMonochrome(bool on)
{
    // Monochrome and a shadow exclude each other; whichever is set second is refused with a
    // message and left unchanged.
    if (on && shadowDepth_ > 0) {
        foundation::ShowMessage("Monochrome not allowed while shadows are in effect.\rChange ShadowDepth to 0 first");
        return;
    }
    monochrome_ = on;
}

void TFilePreview::SetShadowDepth(int pixels)
{
    if (pixels > 0 && monochrome_) {
        foundation::ShowMessage("Shadows not allowed while monochrome in effect.\rChange Monochrome to false first");
        return;
    }
    // A negative depth is stored as 0.
    shadowDepth_ = std::max(pixels, 0);
}

void TFilePreview::Start()
{
    if (showing_)
        return;
    if (ScrollBox == nullptr)
        RaiseReportError("ScrollBox must be assigned for FilePreview component");
    InitReport();
    ReportDateTime = platform::now();
    DoZoomChange();
    // The scroll box is measured only here, so fits and page sizes use its size as of the last
    // Start.
    metrics_ = ScrollBox->Metrics();
    DeviceOffsetX = DeviceOffsetY = 0;
    // CloseInput clears the open flag; without it OpenInput would keep returning false without
    // trying again.
    if (!OpenInput()) {
        CloseInput();
        return;
    }
    try {
        ReadFileHeader();
        // RewindPages starts the walk at the first page position that ReadFileHeader has just
        // read.
        RewindPages();
        ResetPrinterMetrics();
        showing_ = true;
        Printing = true;
        Aborted = false;
        PageSkipped = false;
        ResetState();
        OutputToBoth();
        SetFrameMode(0);
        BitmapMode = 0;
        SetBKColor(foundation::clWhite);
        // A fit needs the page size from the header and the ruler room, so it is made only now.
        // std::exchange clears the pending fit before it is applied, and PlayPage below draws the
        // result.
        if (pendingFit_ < 0) {
            PlaceRulers();
            ApplyZoom(std::exchange(pendingFit_, 0));
        }
        PlayPage(1);
    } catch (...) {
        // Finish clears showing_ and closes the input, so a failed start can be retried.
        Finish();
        throw;
    }
}

void TFilePreview::Finish()
{
    if (!showing_)
        return;
    showing_ = false;
    Printing = false;
    pageBitmap_ = QImage();
    CloseInput();
}

platform::GdiCanvas& TFilePreview::GetCanvas()
{
    // While PlayPage draws, canvas_ points at the canvas of the page bitmap.
    if (canvas_ != nullptr)
        return *canvas_;
    // Between pages the engine still measures text; it does so on a scratch image.
    if (!scratchCanvas_) {
        // A 1×1 image is enough to measure on; it is made on first need and kept until
        // destruction.
        scratch_ = QImage(1, 1, QImage::Format_RGB32);
        scratchPainter_ = std::make_unique<QPainter>(&scratch_);
        scratchCanvas_ = std::make_unique<platform::GdiCanvas>(*scratchPainter_);
    }
    return *scratchCanvas_;
}

void TFilePreview::PlaceRulers()
{
    // Recomputed on every page play, so a changed RulerType shows on the next redraw.
    rulerLeft_ = hasLeftRuler(RulerType) ? RulerSize : 0;
    rulerTop_ = hasTopRuler(RulerType) ? RulerSize : 0;
}

int TFilePreview::MarginPixels(double zoom) const
{
    // In logical pixels. At 96 ppi, an 8.5-inch page and 5 %, the fixed margin is round(40.8) =
    // 41. A proportional margin scales with zoom: at 50 % it is round(20.5) = 21.
    const double fixed = std::round(metrics_.PixelsPerInch * PlayPageWidth() * MarginPercent / 100);
    return static_cast<int>(MarginMethod == mmFixed ? fixed : std::round(fixed * zoom / 100));
}

QSize TFilePreview::BitmapSize() const
{
    // Logical pixels. At 96 ppi, 100 %, an 8.5×11-inch page, shadow 3 and both rulers, the size is
    // 816+3+20 = 839 by 1056+3+20 = 1079.
    const double scale = metrics_.PixelsPerInch * ZoomPercent / 100;
    return {static_cast<int>(std::round(scale * PlayPageWidth())) + shadowDepth_ + rulerLeft_,
            static_cast<int>(std::round(scale * PlayPageHeight())) + shadowDepth_ + rulerTop_};
}

int TFilePreview::Device(double logical) const
{
    // With a ratio of 1.5, 20 logical pixels become 30 device pixels.
    return static_cast<int>(std::lround(logical * metrics_.DevicePixelRatio));
}

int TFilePreview::DevicePixelsPerInch() const
{
    return Device(metrics_.PixelsPerInch);
}

TFilePreview::DeviceFrame TFilePreview::Frame() const
{
    const QSize size = BitmapSize();
    // Each part is rounded on its own, so the parts need not add up exactly to w or h.
    return {Device(size.width()), Device(size.height()), Device(shadowDepth_), Device(rulerLeft_), Device(rulerTop_)};
}

void TFilePreview::PlayPage(std::uint16_t page)
{
    if (!showing_)
        return;
    // A damaged page ends only its own play; the reader can still turn to the others.
    Aborted = false;
    PlaceRulers();
    const DeviceFrame frame = Frame();
    // The page's origin sits past the ruler room; the shadow lies right of and below the page, so
    // it needs no offset.
    DeviceOffsetX = frame.l;
    DeviceOffsetY = frame.t;
    // The header may have set the printer's resolution; the preview draws at the screen's.
    const int dpi = DevicePixelsPerInch();
    if (XDPI != dpi || YDPI != dpi) {
        XDPI = YDPI = dpi;
        // Cached fonts are dropped and marked dirty so they are rebuilt at the new resolution.
        FreeFontCache();
        FontDirty = true;
        SyncCanvasFontHeight();
    }
    // The page is reached before DoPageChange, so the handler sees the new CurrentPage; with no
    // pages there is nothing to reach.
    if (GetPageCount() > 0)
        GotoPage(page);
    DoPageChange();
    QImage bitmap(frame.w, frame.h, QImage::Format_RGB32);
    {
        QPainter painter(&bitmap);
        platform::GdiCanvas canvas(painter);
        // Frame, rulers and grid are drawn first, so the page's content lies over the grid.
        DrawFrame(canvas, frame);
        DrawRulers(canvas, frame);
        DrawGrid(canvas, frame);
        // canvas_ points at a local, so it is cleared on both paths before the scope ends.
        canvas_ = &canvas;
        try {
            TFilePrinter::PlayPage(page);
        } catch (...) {
            canvas_ = nullptr;
            FreeFontCache();
            throw;
        }
        canvas_ = nullptr;
    }
    FreeFontCache();
    // Monochrome thresholds every pixel to black or white.
    pageBitmap_ = monochrome_ ? bitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : bitmap;
    pageBitmap_.setDevicePixelRatio(metrics_.DevicePixelRatio);
    // The ratio the image carries lets the scroll box lay it out at its logical size; the margin
    // is in logical pixels too.
    ScrollBox->ShowPage(pageBitmap_, MarginPixels(ZoomPercent));
}

// The scroll box's colour in the corners the shadow leaves open, the shadow, then the white page.
void TFilePreview::DrawFrame(platform::GdiCanvas& canvas, const DeviceFrame& f)
{
    const int w = f.w, h = f.h, d = f.d, l = f.l, t = f.t;
    // The strips below and right of the page, outside the shadow, take the scroll box's colour;
    // the shadow itself is black.
    fillRect(canvas, {0, h - d, d + l, h}, metrics_.Color);
    fillRect(canvas, {w - d, 0, w, d + t}, metrics_.Color);
    fillRect(canvas, {w - d, d + t, w, h}, Qt::black);
    fillRect(canvas, {d + l, h - d, w, h}, Qt::black);
    // Where both rulers meet, the corner is silver.
    if (l > 0 && t > 0)
        fillRect(canvas, {0, 0, l, t}, Silver);
    // Beside a ruler band the shadow runs on too, leaving open only the first d pixels.
    if (t > 0)
        fillRect(canvas, {w - d, d, w, t + d}, Qt::black);
    if (l > 0)
        fillRect(canvas, {d, h - d, l + d, h}, Qt::black);
    // The page's black outline and white fill stop short of the shadow.
    rectangle(canvas, {l, t, w - d, h - d}, Qt::black, Qt::white);
}

void TFilePreview::DrawRulers(platform::GdiCanvas& canvas, const DeviceFrame& f)
{
    if (f.l == 0 && f.t == 0)
        return;
    // Each band reaches one pixel further toward the page than its room.
    if (f.l > 0)
        rectangle(canvas, {0, f.t, f.l + 1, f.h - f.d}, Qt::black, RulerColor);
    if (f.t > 0)
        rectangle(canvas, {f.l, 0, f.w - f.d, f.t + 1}, Qt::black, RulerColor);
    // 7-point labels: at 96 device pixels per inch, 7·96/72 rounds to 9.
    canvas.setFont(platform::GdiCanvas::gdiFont("Arial", -static_cast<int>(std::lround(7.0 * DevicePixelsPerInch() / 72))));
    canvas.setTextColor(Qt::black);
    // The brush is cleared for the ticks and labels and restored afterwards.
    canvas.brush().clear = true;
    canvas.pen() = platform::GdiPen{};
    if (f.t > 0)
        DrawTicks(canvas, f, isCm(RulerType), true);
    if (f.l > 0)
        DrawTicks(canvas, f, isCm(RulerType), false);
    canvas.brush().clear = false;
}

// Ticks run from the band's page edge into the band; each unit's label ends just before its tick.
void TFilePreview::DrawTicks(platform::GdiCanvas& canvas, const DeviceFrame& f, bool cm, bool top)
{
    const int first = top ? f.l : f.t;
    const int last = (top ? f.w : f.h) - f.d - 1;
    const double inches = top ? PlayPageWidth() : PlayPageHeight();
    const int perLabel = cm ? 10 : 8;
    // Device pixels per tick. An 8.5-inch page 816 pixels wide gives 816/8.5/25.4 ≈ 3.78 per
    // millimetre, so a label about every 37.8 pixels.
    const double step = (last + 1 - first) / inches / (cm ? 25.4 : 8);
    // Counting starts at 1, so no tick lies on the page edge; the loop ends at the first tick past
    // the band.
    for (int k = 1;; ++k) {
        const int at = first + static_cast<int>(std::lround(k * step));
        if (at > last)
            break;
        const int length = Device(tickLength(k, cm));
        canvas.moveTo(top ? at : f.l, top ? f.t : at);
        canvas.lineTo(top ? at : f.l - length, top ? f.t - length : at);
        if (k % perLabel != 0)
            continue;
        // A label counts whole units, so with cm k=20 gives "2"; it is cut to 3 characters.
        const QString label = QString::number(k / perLabel).left(3);
        const QSize extent = canvas.textExtent(label);
        // Top labels sit at the band's top; left labels sit 2 pixels from its edge and 1 pixel
        // above their tick.
        if (top)
            canvas.textOut(at - Device(1) - extent.width(), 0, label);
        else
            canvas.textOut(Device(2), at - Device(1) - extent.height(), label);
    }
}

// The grid lies inside the page's one-pixel outline.
void TFilePreview::DrawGrid(platform::GdiCanvas& canvas, const DeviceFrame& f)
{
    const int right = f.w - f.d, bottom = f.h - f.d;
    // Device pixels per inch at the current zoom. At 96 and 200 % a half-inch grid has a line
    // every 96 pixels.
    const double scale = DevicePixelsPerInch() * ZoomPercent / 100;
    canvas.pen() = GridPen;
    if (GridHoriz > 0) {
        const double step = scale * GridHoriz;
        // Lines stop before the outline and span from one pixel inside it on each side.
        for (int k = 1; f.t + std::lround(k * step) < bottom; ++k) {
            const int y = f.t + static_cast<int>(std::lround(k * step));
            canvas.moveTo(f.l + 1, y);
            canvas.lineTo(right - 1, y);
        }
    }
    if (GridVert > 0) {
        const double step = scale * GridVert;
        for (int k = 1; f.l + std::lround(k * step) < right; ++k) {
            const int x = f.l + static_cast<int>(std::lround(k * step));
            canvas.moveTo(x, f.t + 1);
            canvas.lineTo(x, bottom - 1);
        }
    }
}

void TFilePreview::ShowPageNumber(int page)
{
    CheckPrinting();
    const int count = GetPageCount();
    // The page is held to 1..count, and to 1 when there are no pages, so 0, too large or negative
    // numbers still show a page.
    PlayPage(static_cast<std::uint16_t>(std::clamp(page, 1, std::max(count, 1))));
}

void TFilePreview::NextPage()
{
    CheckPrinting();
    // PageInc below 1 counts as 1; an overshoot lands on the last page, so 9 of 10 with PageInc 2
    // shows 10.
    if (CurrentPage < GetPageCount())
        ShowPageNumber(CurrentPage + std::max(PageInc, 1));
}

void TFilePreview::PrevPage()
{
    CheckPrinting();
    if (CurrentPage > 1)
        ShowPageNumber(CurrentPage - std::max(PageInc, 1));
}

void TFilePreview::ShowFirstPage()
{
    ShowPageNumber(1);
}

void TFilePreview::ShowLastPage()
{
    ShowPageNumber(GetPageCount());
}

void TFilePreview::RedrawPage()
{
    // Replays the current page, which picks up a changed zoom, ruler or grid; before any page has
    // played this shows page 1.
    ShowPageNumber(CurrentPage);
}

// The page width fits the scroll box; when the page is then taller than the box, the vertical
// scroll bar that will appear takes its width from the room too.
double TFilePreview::ZoomPageWidthFactor()
{
    CheckPrinting();
    // Page width in logical pixels at 100 %; the fits return percent, and ApplyZoom clamps them.
    const double p = metrics_.PixelsPerInch * PlayPageWidth();
    const auto zoomFor = [&](double available) {
        if (MarginMethod == mmFixed)
            return (available - (metrics_.Border.width() + 2 * std::round(p * MarginPercent / 100))) / p;
        // A proportional margin on each side is p·MarginPercent/100 at zoom 1, so the width needed
        // is z·p·(1 + MarginPercent/50) plus the border. A 900-pixel box with border 4 and an
        // 816-pixel page fits at (900−4)/816 ≈ 110 %.
        return (available - metrics_.Border.width()) / (p * (MarginPercent / 50 + 1));
    };
    const double available = metrics_.Size.width() - shadowDepth_ - rulerLeft_;
    double z = zoomFor(available);
    const double room = metrics_.Size.height() - shadowDepth_ - rulerTop_ - metrics_.Border.height();
    // If the page height at that zoom, plus both margins, overflows the room, the vertical scroll
    // bar will show and takes its width from the fit.
    if (room < z * metrics_.PixelsPerInch * PlayPageHeight() + 2 * MarginPixels(z * 100))
        z = zoomFor(available - metrics_.VertBarWidth);
    return z * 100;
}

double TFilePreview::ZoomPageFactor()
{
    CheckPrinting();
    // Both directions keep 4 pixels back from the box size.
    const double a = metrics_.Size.width() - shadowDepth_ - rulerLeft_ - 4;
    const double b = metrics_.Size.height() - shadowDepth_ - rulerTop_ - 4;
    const double p = metrics_.PixelsPerInch * PlayPageWidth();
    const double q = metrics_.PixelsPerInch * PlayPageHeight();
    double zx = 0, zy = 0;
    if (MarginMethod == mmFixed) {
        const double f = 2 * std::round(p * MarginPercent / 100);
        zx = (a - f) / p;
        zy = (b - f) / q;
    } else {
        zx = a / (p * (MarginPercent / 50 + 1));
        // Margins are a percent of the page width in both directions, so the height term adds p,
        // not q. The smaller zoom wins: a=896, b=696, p=816 and q=1056 give min(1.10, 0.66), that
        // is 66 %.
        zy = b / (q + p * MarginPercent / 50);
    }
    return std::min(zx, zy) * 100;
}

void TFilePreview::DoPageChange()
{
    // Events fire only when a handler is set.
    if (OnPageChange)
        OnPageChange(*this);
}

void TFilePreview::DoZoomChange()
{
    if (OnZoomChange)
        OnZoomChange(*this);
}

} // namespace report
