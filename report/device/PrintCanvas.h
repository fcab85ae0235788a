// The drawing surface bound to the printer device; it follows the device's context as it is replaced.
#pragma once

#include "platform/GdiCanvas.h"

#include <memory>
#include <optional>

class QPainter;

namespace report {

class TPrintDevice;

class TPrintCanvas {
public:
    explicit TPrintCanvas(TPrintDevice& device);
    ~TPrintCanvas();

    TPrintDevice& PrintDevice() { return device_; }
    // The canvas on the device's context, making at least an information context first.
    platform::GdiCanvas& CreateHandle();
    // The context's vertical pixels per inch, by which point sizes become pixel heights.
    int PixelsPerInch() const { return pixelsPerInch_; }
    bool HandleAllocated() const { return canvas_ != nullptr; }

    // Called by the device around a change of context: the pen, brush and fonts survive it.
    void Detach();
    void Attach(QPainter& painter, int pixelsPerInch);

private:
    struct SavedState {
        platform::GdiPen pen;
        platform::GdiBrush brush;
        QFont font;
        QColor textColor;
    };

    TPrintDevice& device_;
    std::unique_ptr<platform::GdiCanvas> canvas_;
    std::optional<SavedState> saved_;
    int pixelsPerInch_ = 96;
};

} // namespace report
