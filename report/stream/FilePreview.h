// The preview: plays a recorded report one page at a time onto a zoomable page image for a window.
#pragma once

#include "FilePrint.h"
#include "platform/GdiCanvas.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QPainter>
#include <cstdint>
#include <memory>

namespace report {

// What the preview needs of the window's scroll box; the window measures it once at start.
struct TPreviewViewMetrics {
    QSize Size;           // outer size, pixels
    QSize Border;         // outer size minus client size, per direction
    int VertBarWidth = 0; // width of the vertical scroll bar when shown
    int HorzBarHeight = 0;
    int PixelsPerInch = 96; // the screen's, in the logical pixels of the sizes above
    QColor Color = QColor(0xC0, 0xC0, 0xC0);
    double DevicePixelRatio = 1; // the screen's device pixels per logical pixel
};

// The window's scroll box, seen from the preview.
class TPreviewView {
public:
    virtual ~TPreviewView() = default;
    virtual TPreviewViewMetrics Metrics() const = 0;
    // Shows the page image at (margin, margin) with scroll ranges of its size plus twice the
    // margin; the scroll positions stay where the reader left them. The image is in the screen's
    // device pixels and carries their ratio; its size and the margin in logical pixels are what
    // the scroll box lays out.
    virtual void ShowPage(const QImage& page, int margin) = 0;
};

class TFilePreview : public TFilePrinter {
public:
    TFilePreview();
    ~TFilePreview() override;

    TPreviewView* ScrollBox = nullptr; // required; not owned
    int ZoomInc = 10;
    TMarginMethod MarginMethod = mmFixed;
    double MarginPercent = 0;
    TRulerType RulerType = rtNone;
    platform::GdiPen GridPen;
    double GridHoriz = 0; // inches between grid lines; 0: none
    double GridVert = 0;
    // Kept for the preview windows; the drawing shows one page.
    int PagesWide = 1, PagesHigh = 1;
    int PageInc = 1;
    TNotifyEvent OnZoomChange;
    TNotifyEvent OnPageChange;

    // Percent; at or below -1.9 fits the page width, above that and below 0 the whole page. A fit
    // asked for before Start is made when the preview starts.
    void SetZoomFactor(double value);
    double GetZoomFactor() const { return ZoomPercent; }
    void SetMonochrome(bool on);
    bool GetMonochrome() const { return monochrome_; }
    void SetShadowDepth(int pixels);
    int GetShadowDepth() const { return shadowDepth_; }

    void Start() override;
    void Finish() override;
    void Execute() override { Start(); }
    platform::GdiCanvas& GetCanvas() override;
    void PlayPage(std::uint16_t page) override;

    bool Showing() const { return showing_; }
    // Room taken by the rulers left of and above the page, pixels.
    int RulerLeft() const { return rulerLeft_; }
    int RulerTop() const { return rulerTop_; }
    // In the screen's device pixels (the metrics' pixels per inch times their ratio), so the page
    // is as sharp as the rest of the window; the image carries the ratio.
    const QImage& PageBitmap() const { return pageBitmap_; }
    void ZoomIn() { SetZoomFactor(ZoomPercent + ZoomInc); }
    void ZoomOut() { SetZoomFactor(ZoomPercent - ZoomInc); }
    void NextPage();
    void PrevPage();
    void ShowFirstPage();
    void ShowLastPage();
    void RedrawPage();
    double ZoomPageWidthFactor();
    double ZoomPageFactor();

    virtual void DoPageChange();
    virtual void DoZoomChange();

private:
    // The page bitmap's layout in device pixels: its size, the shadow's depth and the rulers' room.
    struct DeviceFrame {
        int w, h, d, l, t;
    };

    // Resolves a fit, holds the zoom to its bounds and tells OnZoomChange.
    void ApplyZoom(double value);
    void PlaceRulers();
    int MarginPixels(double zoom) const;
    QSize BitmapSize() const;
    // Logical pixels in device pixels, and the screen's device pixels per inch.
    int Device(double logical) const;
    int DevicePixelsPerInch() const;
    DeviceFrame Frame() const;
    void DrawFrame(platform::GdiCanvas& canvas, const DeviceFrame& f);
    void DrawGrid(platform::GdiCanvas& canvas, const DeviceFrame& f);
    void DrawRulers(platform::GdiCanvas& canvas, const DeviceFrame& f);
    void DrawTicks(platform::GdiCanvas& canvas, const DeviceFrame& f, bool cm, bool top);
    void ShowPageNumber(int page);

    bool showing_ = false;
    bool monochrome_ = false;
    int shadowDepth_ = 0;
    int rulerLeft_ = 0, rulerTop_ = 0;
    double pendingFit_ = 0; // a fit (a negative zoom) asked for before Start
    TPreviewViewMetrics metrics_;
    QImage pageBitmap_;
    platform::GdiCanvas* canvas_ = nullptr;
    QImage scratch_;
    std::unique_ptr<QPainter> scratchPainter_;
    std::unique_ptr<platform::GdiCanvas> scratchCanvas_;
};

} // namespace report
