// The arrows beside a number entry, drawn by the style as two small buttons.
#include "UpDown.h"

#include "platform/ExceptionHook.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace report {

namespace {
// A held arrow steps once on the press, again after 400 ms, then every 100 ms.
constexpr int FirstRepeatMs = 400;
constexpr int RepeatMs = 100;
}

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(&repeat_, &QTimer::timeout, this, platform::guard([this] {
                // The first timeout shortens the interval. The next press resets it, because
                // start(FirstRepeatMs) sets the interval again.
                repeat_.setInterval(RepeatMs);
                Step();
            }));
}

QRect TUpDown::Half(int delta) const
{
    // The upper half gets the rounded-down half of the height. With a height of 21, rows 0–9 step
    // up and rows 10–20 step down.
    const int upper = height() / 2;
    return delta > 0 ? QRect(0, 0, width(), upper) : QRect(0, upper, width(), height() - upper);
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int delta : {1, -1}) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = Half(delta);
        option.state |= pressed_ == delta ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        option.rect = option.rect.adjusted(3, 2, -3, -2);
        style()->drawPrimitive(delta > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option,
                               &painter, this);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Any point outside the upper half counts as the lower half.
    pressed_ = Half(1).contains(event->position().toPoint()) ? 1 : -1;
    update();
    Step();
    repeat_.start(FirstRepeatMs);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button stops the repeat and clears the pressed half.
    repeat_.stop();
    pressed_ = 0;
    update();
    QWidget::mouseReleaseEvent(event);
}

void TUpDown::Step()
{
    if (OnStep && pressed_ != 0)
        OnStep(pressed_);
}

} // namespace report
