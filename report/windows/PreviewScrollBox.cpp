// The on-screen preview: the page image placed on a scrolling surface, and scrolling for the keyboard tables.
#include "PreviewScrollBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace report {

namespace {

// Paints the page image as it is, one of its pixels on each device pixel of the screen.
class PageView : public QWidget {
public:
    PageView(const QImage& page, QWidget* parent) : QWidget(parent), page_(page)
    {
        setObjectName("PageImage");
        // The widget is given the image's exact size, so every pixel it covers is painted.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRectF target(event->rect());
        const qreal ratio = page_.devicePixelRatio();
        // The event rectangle is in logical pixels; scaling by the ratio takes the source in
        // device pixels. At ratio 2, a 10x10 area draws 20x20 image pixels.
        painter.drawImage(target, page_, QRectF(target.topLeft() * ratio, target.size() * ratio));
    }

private:
    const QImage& page_;
};

} // namespace

TPreviewScrollBox::TPreviewScrollBox(QWidget* parent)
    : QScrollArea(parent), surface_(new QWidget), pageImage_(new PageView(page_, surface_))
{
    setObjectName("ScrollBox");
    surface_->setObjectName("PageSurface");
    surface_->resize(0, 0);
    pageImage_->hide();
    // With widgetResizable off, the surface keeps the size ShowPage gives it. It starts empty,
    // with the page hidden, until the first page arrives.
    setWidgetResizable(false);
    setWidget(surface_);
}

TPreviewViewMetrics TPreviewScrollBox::Metrics() const
{
    TPreviewViewMetrics m;
    m.Size = size();
    // The frame counts on both sides.
    m.Border = QSize(2 * frameWidth(), 2 * frameWidth());
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m.VertBarWidth = extent;
    m.HorzBarHeight = extent;
    m.PixelsPerInch = logicalDpiX();
    m.Color = viewport()->palette().color(viewport()->backgroundRole());
    m.DevicePixelRatio = devicePixelRatio();
    return m;
}

void TPreviewScrollBox::ShowPage(const QImage& page, int margin)
{
    page_ = page;
    // The image's pixels divided by its ratio: 1000x800 at ratio 2 gives a 500x400 page on the
    // surface, plus the margin on each side.
    const QSize size = page.deviceIndependentSize().toSize();
    surface_->resize(size.width() + 2 * margin, size.height() + 2 * margin);
    pageImage_->setGeometry(margin, margin, size.width(), size.height());
    pageImage_->show();
    // The widget may keep its geometry while page_ changes, so an explicit repaint is needed.
    pageImage_->update();
}

QScrollBar* TPreviewScrollBox::Bar(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

int TPreviewScrollBox::PageStep(Qt::Orientation orientation) const
{
    // The whole widget's extent, frame included, not the viewport's.
    return orientation == Qt::Vertical ? height() : width();
}

int TPreviewScrollBox::LineStep(Qt::Orientation orientation) const
{
    return Bar(orientation)->singleStep();
}

void TPreviewScrollBox::ScrollBy(Qt::Orientation orientation, int delta)
{
    const QScrollBar* bar = Bar(orientation);
    // The sum is taken in long long so that value plus a delta such as INT_MAX cannot overflow int
    // before clamping.
    ScrollTo(orientation, static_cast<int>(std::clamp<long long>(static_cast<long long>(bar->value()) + delta,
                                                                 bar->minimum(), bar->maximum())));
}

void TPreviewScrollBox::ScrollTo(Qt::Orientation orientation, int position)
{
    QScrollBar* bar = Bar(orientation);
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

bool TPreviewScrollBox::IsScrollKey(int key)
{
    // These eight keys, with any modifier, count as scroll keys.
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

} // namespace report
