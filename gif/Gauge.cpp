// A progress gauge drawn as a needle over a half dial, as the progress window shows it.
#include "gif/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gif {

TGauge::TGauge(QWidget* parent)
    : QWidget(parent)
{
}

void TGauge::SetProgress(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == progress_)
        return;
    progress_ = value;
    update();
}

void TGauge::SetForeColor(const QColor& color)
{
    foreColor_ = color;
    update();
}

// The dial is the upper half of an ellipse filling the widget; the needle turns from the
// left end (0) to the right end (100) around the middle of the bottom edge.
void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QRectF dial(area.left(), area.top(), area.width(), area.height() * 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(palette().window());
    painter.drawPie(dial, 0, 180 * 16);

    const double angle = std::numbers::pi * (1.0 - progress_ / 100.0);
    const QPointF centre(area.center().x(), area.bottom());
    const QPointF tip(centre.x() + std::cos(angle) * area.width() / 2 * 0.9,
                      centre.y() - std::sin(angle) * area.height() * 0.9);
    painter.setPen(QPen(foreColor_, 3));
    painter.drawLine(centre, tip);
}

} // namespace gif
