// Keeps a window inside the free area of its screen each time the program shows it.
#include "platform/ScreenPlacement.h"

#include "platform/ExceptionHook.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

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

QPoint corner(const QMargins& margins)
{
    return {margins.left(), margins.top()};
}

// A frame holds the window inside it, past a border or a title bar. Margins read while the window
// manager is still framing the window are none: the window stands at the corner of a frame that
// is a single pixel at the screen's corner at first, and then the frame's full size.
bool isFrame(const QMargins& margins)
{
    return margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0
        && (margins.left() > 0 || margins.top() > 0);
}

// Where the program puts a window: the corner of its frame, its size, and the frame reckoned with.
struct Placement {
    QPoint frameAt;
    QSize size;
    QMargins margins;

    QRect window() const { return {frameAt + corner(margins), size}; }
};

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
            runGuarded([this] { placeShown(); });
            if (QWindow* handle = window_.windowHandle())
                handle->installEventFilter(this);
        } else if (awaitingFrame_ && watched == window_.windowHandle() && isFramingStep(event->type())) {
            QMetaObject::invokeMethod(this, guard([this] { placeInOwnFrame(); }), Qt::QueuedConnection);
        }
        return false;
    }

private:
    // What the window system tells of the window while the window manager frames it.
    static bool isFramingStep(QEvent::Type type)
    {
        return type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize || type == QEvent::FocusIn;
    }

    void placeShown()
    {
        awaitingFrame_ = false;
        if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            return;
        const std::optional<QMargins> own = ownFrame();
        const QMargins margins = own ? *own : borrowedFrame();
        designed_ = window_.size();
        QPoint from = window_.geometry().topLeft() - corner(margins);
        rule_ = position_;
        // Beside a window manager the toolkit leaves an unplaced window at the screen's corner for
        // the manager to place; kept there, it would stay in the corner.
        if (position_ == ScreenPosition::Kept && !placedByProgram_) {
            const QWidget* parent = window_.parentWidget() ? window_.parentWidget()->window() : nullptr;
            const QSize frame = frameSize(designed_, margins);
            if (parent && parent->isVisible())
                from = parent->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
            else
                rule_ = ScreenPosition::Centred;
        }
        placedByProgram_ = true;
        put(placementBy(rule_, margins, designed_, from), window_.geometry());
        awaitingFrame_ = !own;
    }

    // Placed before the window manager drew its frame, the window was placed by another window's
    // frame, or by none: once its own is known it is placed again by that, from where the program
    // put it. Where the window system says the window is counts for nothing here: while the manager
    // frames it, it may tell of the corner of the screen where a new frame starts out.
    void placeInOwnFrame()
    {
        if (!awaitingFrame_ || !window_.isVisible())
            return;
        const std::optional<QMargins> own = ownFrame();
        if (!own)
            return;
        awaitingFrame_ = false;
        if (*own == placed_.margins)
            return;
        // The manager keeps the window where it was asked to be, and draws the frame around it.
        const QPoint from = placed_.frameAt + corner(placed_.margins) - corner(*own);
        put(placementBy(rule_, *own, designed_, from), placed_.window());
    }

    Placement placementBy(ScreenPosition position, const QMargins& margins, QSize size, QPoint from) const
    {
        const QScreen* screen = window_.screen() ? window_.screen() : QApplication::primaryScreen();
        if (!screen)
            return {from, size, margins};
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - extent(margins)).expandedTo(window_.minimumSize()).boundedTo(window_.maximumSize());
        const QSize frame = frameSize(size, margins);
        QPoint at;
        switch (position) {
        case ScreenPosition::Centred:
            at = {startIn(area.x(), area.width(), frame.width(), 2), startIn(area.y(), area.height(), frame.height(), 2)};
            break;
        case ScreenPosition::UpperThird:
            at = {startIn(area.x(), area.width(), frame.width(), 2), startIn(area.y(), area.height(), frame.height(), 3)};
            break;
        case ScreenPosition::Kept:
            at = {keptIn(from.x(), area.x(), area.width(), frame.width()),
                  keptIn(from.y(), area.y(), area.height(), frame.height())};
            break;
        }
        return {at, size, margins};
    }

    static QSize frameSize(QSize size, const QMargins& margins) { return size + extent(margins); }

    // The window itself is placed, inside the frame to be, not the frame: move() places the frame
    // where the toolkit believes it is, which it may not have learnt yet.
    void put(const Placement& placement, const QRect& now)
    {
        placed_ = placement;
        if (placement.window() != now)
            window_.setGeometry(placement.window());
    }

    // The window's own frame once the window manager has drawn it; none for a frameless window.
    std::optional<QMargins> ownFrame() const
    {
        if (window_.windowFlags() & Qt::FramelessWindowHint)
            return QMargins{};
        if (const QWindow* handle = window_.windowHandle(); handle && isFrame(handle->frameMargins()))
            return handle->frameMargins();
        return std::nullopt;
    }

    // Before its own is drawn, the frame of another window of the program already on the screen,
    // as the manager draws them much alike; none without one.
    QMargins borrowedFrame() const
    {
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != &window_ && other->isVisible() && other->windowHandle()
                && isFrame(other->windowHandle()->frameMargins()))
                return other->windowHandle()->frameMargins();
        return {};
    }

    QWidget& window_;
    const ScreenPosition position_;
    bool placedByProgram_;
    // How the window was placed when last shown: by what, at what size the program gave it, where.
    ScreenPosition rule_ = ScreenPosition::Centred;
    QSize designed_;
    Placement placed_;
    // Placed by a frame not its own, until the window manager has drawn that.
    bool awaitingFrame_ = false;
};

} // namespace

void keepOnScreen(QWidget& window, ScreenPosition position)
{
    new ScreenKeeper(window, position);
}

} // namespace platform
