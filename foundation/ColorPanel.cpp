// The colour panel: border, flat fill and a caption centred on the height of a capital W.
#include "foundation/ColorPanel.h"

#include <QPainter>

namespace foundation {

TColorPanel::TColorPanel(QWidget* owner)
    : QWidget(owner)
{
    // A panel placed on another panel starts in that panel's colour, and one placed directly on a
    // window takes the window background from the palette; any other owner leaves clBtnFace.
    if (auto* panel = qobject_cast<TColorPanel*>(owner))
        color_ = panel->Color();
    else if (owner && owner->isWindow())
        color_ = FromQColor(owner->palette().color(QPalette::Window));
}

void TColorPanel::SetColor(TColor value)
{
    color_ = value;
    update();
}

void TColorPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TColorPanel::SetAlignment(Qt::Alignment value)
{
    alignment_ = value;
    update();
}

void TColorPanel::SetBorderWidth(int value)
{
    borderWidth_ = std::max(0, value);
    update();
}

void TColorPanel::PaintBorder(platform::GdiCanvas& canvas, platform::GdiRect& rect)
{
    canvas.frame3D(rect, ToQColor(color_), ToQColor(color_), borderWidth_);
}

void TColorPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::GdiCanvas canvas(painter);
    lastClient_ = {0, 0, width(), height()};
    platform::GdiRect rect = lastClient_;
    // The fill and the caption below use rect as PaintBorder leaves it, so an override that
    // narrows the reference narrows both.
    PaintBorder(canvas, rect);
    // The brush is solid only for the fill and is cleared again before the caption is drawn.
    canvas.brush().clear = false;
    canvas.brush().color = ToQColor(color_);
    canvas.fillRect(rect);
    canvas.brush().clear = true;
    canvas.setFont(font());
    canvas.setTextColor(palette().color(QPalette::WindowText));
    const int height = canvas.textExtent("W").height();
    // The caption band is one capital W high and centred in rect: for rect 0 to 40 and a height of
    // 16, top becomes 12 and bottom 28.
    rect.top = (rect.top + rect.bottom - height) / 2;
    rect.bottom = rect.top + height;
    unsigned flags = platform::DT_EXPANDTABS | platform::DT_SINGLELINE | platform::DT_VCENTER;
    // Right wins when both edges are set, and left alone adds no horizontal flag; any other
    // alignment, the default AlignHCenter included, centres the caption.
    if (alignment_ & Qt::AlignRight)
        flags |= platform::DT_RIGHT;
    else if (!(alignment_ & Qt::AlignLeft))
        flags |= platform::DT_CENTER;
    canvas.drawText(caption_, rect, flags);
}

} // namespace foundation
