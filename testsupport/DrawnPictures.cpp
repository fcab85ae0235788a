// A paint device that keeps the filled ellipses and the pictures a widget draws, and nothing else.
#include "DrawnPictures.h"

#include <QPaintEngine>
#include <QPixmap>
#include <QWidget>
#include <limits>

namespace testsupport {

namespace {

// Claiming every feature keeps QPainter from emulating any, so ellipses and images reach this
// engine as calls of their own.
class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(WidgetDrawing& drawing)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , drawing_(drawing)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Draws use the transform and brush current when they come, so both are tracked as the painter
    // changes them.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyBrush)
            filling_ = state.brush().style() != Qt::NoBrush;
    }

    // Outlines drawn with no brush are skipped; the rectangle is mapped into widget coordinates.
    void drawEllipse(const QRectF& r) override
    {
        if (filling_)
            drawing_.filledEllipses.push_back(transform_.mapRect(r));
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        // Each picture keeps how many filled ellipses came before it, so a check can tell which
        // round faces were drawn under it; the source rectangle stays in the image's own pixels.
        drawing_.pictures.push_back({image, transform_.mapRect(r), sr, drawing_.filledEllipses.size()});
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override
    {
        // Pixmaps go through drawImage, so both kinds land in one list.
        drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
    }

    // Lines, shapes and text are left out: the check looks only at pictures on round faces.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}

private:
    WidgetDrawing& drawing_;
    QTransform transform_;
    bool filling_ = false;
};

// Logical pixels one for one, so what the engine is handed is in the widget's own coordinates.
class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QWidget& widget, WidgetDrawing& drawing)
        : widget_(widget)
        , engine_(drawing)
    {
    }

    // Called on a const device, hence the mutable engine.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return widget_.width();
        case PdmHeight:
            return widget_.height();
        case PdmWidthMM:
            return widget_.widthMM();
        case PdmHeightMM:
            return widget_.heightMM();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return widget_.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return widget_.logicalDpiY();
        case PdmDepth:
            // The depth, colour count and pixel ratio are fixed: a ratio of 1 keeps the painter
            // from scaling coordinates.
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        // Any other metric reads as 0.
        return 0;
    }

private:
    const QWidget& widget_;
    mutable RecordingEngine engine_;
};

} // namespace

WidgetDrawing recordDrawing(const QWidget& widget)
{
    WidgetDrawing drawing;
    RecordingDevice device(widget, drawing);
    // render is not const; the empty region draws the whole widget, and empty flags leave out its
    // background and its children.
    const_cast<QWidget&>(widget).render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return drawing;
}

} // namespace testsupport
