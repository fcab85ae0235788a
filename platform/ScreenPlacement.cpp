// Keeps a window inside the free area of its screen each time the program shows it.
#include "platform/ScreenPlacement.h"

#include "platform/ExceptionHook.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// Where a length starts in the room [start, start + room): with 1/share of the spare room before
// it, or at the start when there is none.
int startIn(int start, int room, int length, int share)
{
    return length >= room ? start : start + (room - length) / share;
}

// Into the room when it fits, else at its start.
int keptIn(int at, int start, int room, int length)
{
    return length >= room ? start : std::clamp(at, start, start + room - length);
}

// What a frame of these margins adds to the window's size.
QSize extent(const QMargins& margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget& window, ScreenPosition position)
        : QObject(&window)
        , window_(window)
        , position_(position)
        , placedByProgram_(window.testAttribute(Qt::WA_Moved))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            runGuarded([this] {
                // Beside a window manager the toolkit leaves an unplaced window at the screen's
                // corner for the manager to place; kept there, it would stay in the corner.
                if (position_ == ScreenPosition::Kept && !placedByProgram_)
                    placeOverParent();
                else
                    place(position_);
                placedByProgram_ = true;
            });
            if (QWindow* handle = window_.windowHandle())
                handle->installEventFilter(this);
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose) {
            // Placed before the window manager drew its frame, with no other window's frame to
            // go by, the window may reach past the area by the height of its title bar: once on
            // the screen it is brought inside, where it stands otherwise staying the user's.
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, guard([this] {
                if (window_.isVisible())
                    place(ScreenPosition::Kept);
            }), Qt::QueuedConnection);
        }
        return false;
    }

private:
    void place(ScreenPosition position)
    {
        if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            return;
        const QScreen* screen = window_.screen() ? window_.screen() : QApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QMargins margins = frameMargins();
        window_.resize(window_.size().boundedTo(area.size() - extent(margins)));
        const QRect frame(window_.geometry().topLeft() - QPoint(margins.left(), margins.top()),
                          window_.size() + extent(margins));
        QPoint at;
        switch (position) {
        case ScreenPosition::Centred:
            at = {startIn(area.x(), area.width(), frame.width(), 2), startIn(area.y(), area.height(), frame.height(), 2)};
            break;
        case ScreenPosition::UpperThird:
            at = {startIn(area.x(), area.width(), frame.width(), 2), startIn(area.y(), area.height(), frame.height(), 3)};
            break;
        case ScreenPosition::Kept:
            at = {keptIn(frame.x(), area.x(), area.width(), frame.width()),
                  keptIn(frame.y(), area.y(), area.height(), frame.height())};
            break;
        }
        if (at != frame.topLeft())
            moveFrameTo(at, margins);
    }

    // move() places the frame where the toolkit believes it is, which it may not have learnt yet:
    // the window itself is placed instead, inside the frame to be.
    void moveFrameTo(QPoint frameAt, const QMargins& margins)
    {
        window_.move(frameAt + QPoint(margins.left(), margins.top()) - (window_.geometry().topLeft() - window_.pos()));
    }

    // Centred over the parent window's frame when the window has a visible one, else in the free
    // area; then kept inside the area.
    void placeOverParent()
    {
        const QWidget* parent = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
        if (!parent || !parent->isVisible()) {
            place(ScreenPosition::Centred);
            return;
        }
        const QMargins margins = frameMargins();
        const QSize frameSize = window_.size() + extent(margins);
        moveFrameTo(parent->frameGeometry().center() - QPoint(frameSize.width() / 2, frameSize.height() / 2), margins);
        place(ScreenPosition::Kept);
    }

    // The window's own frame once the window manager has drawn it; before that, the frame of
    // another window of the program already on the screen, as the manager draws them alike.
    QMargins frameMargins() const
    {
        if (const QWindow* handle = window_.windowHandle(); handle && !handle->frameMargins().isNull())
            return handle->frameMargins();
        if (window_.windowFlags() & Qt::FramelessWindowHint)
            return {};
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != &window_ && other->isVisible() && other->windowHandle()
                && !other->windowHandle()->frameMargins().isNull())
                return other->windowHandle()->frameMargins();
        return {};
    }

    QWidget& window_;
    const ScreenPosition position_;
    bool placedByProgram_;
};

} // namespace

void keepOnScreen(QWidget& window, ScreenPosition position)
{
    new ScreenKeeper(window, position);
}

} // namespace platform
