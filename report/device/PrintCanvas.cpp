// The printer canvas: a Windows-rules canvas re-made on each new context with its state carried over.
#include "PrintCanvas.h"

#include "PrintDevice.h"

namespace report {

TPrintCanvas::TPrintCanvas(TPrintDevice& device) : device_(device) {}

TPrintCanvas::~TPrintCanvas() = default;

platform::GdiCanvas& TPrintCanvas::CreateHandle()
{
    // Asking the device for its handle makes an information context when there is none, and the
    // device attaches this canvas to it; without printers no context is made and canvas_ stays
    // null.
    device_.GetHandle();
    if (!canvas_)
        RaiseReportError("Error!  Canvas not yet active.");
    return *canvas_;
}

void TPrintCanvas::Detach()
{
    if (!canvas_)
        return;
    // Kept so the next Attach can give the new canvas the same pen, brush, font and text colour.
    saved_ = SavedState{canvas_->pen(), canvas_->brush(), canvas_->font(), canvas_->textColor()};
    canvas_.reset();
}

void TPrintCanvas::Attach(QPainter& painter, int pixelsPerInch)
{
    Detach();
    canvas_ = std::make_unique<platform::GdiCanvas>(painter);
    pixelsPerInch_ = pixelsPerInch;
    if (!saved_)
        return;
    canvas_->pen() = saved_->pen;
    canvas_->brush() = saved_->brush;
    canvas_->setFont(saved_->font);
    canvas_->setTextColor(saved_->textColor);
}

} // namespace report
