// The colour button: states, groups, the shared repeat timer, hot tracking and painting.
#include "foundation/ColorButton.h"

#include "foundation/ButtonPattern.h"
#include "foundation/ColorPanel.h"
#include "foundation/WaveSound.h"
#include "platform/ExceptionHook.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace foundation {

// One timer for every button of the program; it serves the button pressed last and never
// outlives it.
class RepeatTimer {
public:
    // The first repeat waits 500 ms, and tick then shortens the interval to 100 ms. Starting again
    // retargets the single timer to this button.
    static void start(TColorButton* button)
    {
        QTimer* t = timer();
        target() = button;
        t->setInterval(500);
        t->start();
    }
    static void stop()
    {
        if (timer_)
            timer_->stop();
    }
    // Stops the timer only when it still serves this button, so destroying another button leaves a
    // running repeat alone.
    static void forget(TColorButton* button)
    {
        if (target() == button) {
            stop();
            target() = nullptr;
        }
    }
    static QTimer* timer()
    {
        if (!timer_) {
            // Created on first use and owned by the application object; the guarded pointer turns
            // null if that object deletes it.
            timer_ = new QTimer(QCoreApplication::instance());
            timer_->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer_, &QTimer::timeout, timer_, [] { tick(); });
        }
        return timer_;
    }

private:
    static QPointer<TColorButton>& target()
    {
        // Guarded, so a button deleted while the timer runs reads as null and the next tick just
        // stops.
        static QPointer<TColorButton> button;
        return button;
    }
    static void tick()
    {
        timer_->setInterval(100);
        TColorButton* button = target();
        // A failing click stops the repeat; the failure goes to the program's exception hook.
        if (!button || !platform::runGuarded([button] { button->timerTick(); }))
            stop();
    }
    static inline QPointer<QTimer> timer_;
};

namespace {

// Stores a new property value; false when it is the same, so nothing need be repainted.
template <class T>
bool changed(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A colour panel passes its colour on, and a top-level window its palette's window colour; any
// other owner gives black.
TColor ownerColor(QWidget* owner)
{
    if (auto* panel = qobject_cast<TColorPanel*>(owner))
        return panel->Color();
    if (owner && owner->isWindow())
        return FromQColor(owner->palette().color(QPalette::Window));
    return clBlack;
}

} // namespace

TColorButton::TColorButton(QWidget* owner)
    : QAbstractButton(owner)
    , color_(ownerColor(owner))
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 25, 25);
    glyph_.OnChange = [this] { update(); };
    // No glyph is set yet, so this builds nothing but stores the button colour as the glyph's face
    // colour for captions.
    glyph_.BuildStateImage(bsUp, color_);
}

TColorButton::~TColorButton()
{
    RepeatTimer::forget(this);
}

void TColorButton::SetStyle(TColorButtonStyle value)
{
    // Style changes repaint at once; the other setters schedule an update.
    if (changed(style_, value))
        repaint();
}

void TColorButton::SetOptions(TButtonOptions value)
{
    if (changed(options_, value))
        update();
}

void TColorButton::SetLayout(TButtonLayout value)
{
    if (changed(layout_, value))
        update();
}

void TColorButton::SetSpacing(int value)
{
    if (changed(spacing_, value))
        update();
}

void TColorButton::SetMargin(int value)
{
    // -1 asks the glyph layout to compute the margin; anything below -1 is ignored.
    if (value == margin_ || value < -1)
        return;
    margin_ = value;
    update();
}

void TColorButton::SetGlyph(const QImage& bitmap)
{
    glyph_.SetGlyph(bitmap);
    update();
}

void TColorButton::SetNumGlyphs(int value)
{
    // At most four glyphs; the glyph object ignores a non-positive count.
    value = std::min(value, 4);
    if (value == glyph_.NumGlyphs())
        return;
    glyph_.SetNumGlyphs(value);
    update();
}

void TColorButton::SetColor(TColor value)
{
    if (value == color_)
        return;
    color_ = value;
    // Only the current state's image is built with the new colour, and the glyph's face colour is
    // retinted.
    glyph_.BuildStateImage(state_, color_);
    update();
}

void TColorButton::SetCaption(const QString& caption)
{
    if (caption == text())
        return;
    setText(caption);
    update();
}

void TColorButton::SetDown(bool value)
{
    // A button outside any group (index 0) can never stay down.
    if (groupIndex_ == 0)
        value = false;
    if (value == down_)
        return;
    // Once down, a grouped button can be released only when the group allows all buttons up.
    if (down_ && !allowAllUp_)
        return;
    down_ = value;
    state_ = value ? bsExclusive : bsUp;
    update();
    // Announcing a button that has just gone down makes the other down buttons of its group go up.
    if (value)
        announce();
}

void TColorButton::SetGroupIndex(int value)
{
    if (value == groupIndex_)
        return;
    groupIndex_ = value;
    // Announcing also passes this button's AllowAllUp value to the rest of its group.
    announce();
}

void TColorButton::SetAllowAllUp(bool value)
{
    if (value == allowAllUp_)
        return;
    allowAllUp_ = value;
    announce();
}

void TColorButton::announce()
{
    if (groupIndex_ == 0 || !parentWidget())
        return;
    // Every button under the same parent is told, this one included; buttonPressed skips the
    // sender and other groups.
    for (QObject* child : parentWidget()->children())
        if (auto* other = qobject_cast<TColorButton*>(child))
            other->buttonPressed(groupIndex_, this);
}

void TColorButton::buttonPressed(int group, TColorButton* sender)
{
    if (group != groupIndex_ || sender == this)
        return;
    // The sender wins, so two buttons of one group are not left down together. AllowAllUp is
    // copied, so the group shares one setting.
    if (sender->down_ && down_) {
        down_ = false;
        state_ = bsUp;
        update();
    }
    allowAllUp_ = sender->allowAllUp_;
}

bool TColorButton::inside(QPoint p) const
{
    // The row just below the bottom edge still counts, as it always has for these buttons.
    return p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
}

void TColorButton::Click()
{
    PlayWaveSound(soundClick_);
    emit clicked(false);
}

void TColorButton::timerTick()
{
    // Repeats click only while the left button is held and the pointer is over the button, which
    // is when the state is bsDown.
    if (state_ == bsDown && dragging_)
        Click();
}

void TColorButton::mousePressEvent(QMouseEvent* e)
{
    emit pressed();
    // Only a left press on an enabled button starts tracking. A button already down keeps its
    // exclusive look.
    if (e->button() == Qt::LeftButton && isEnabled()) {
        if (!down_) {
            state_ = bsDown;
            repaint();
        }
        dragging_ = true;
    }
    // The repeat timer starts for any press when the button is repeatable, but its ticks click
    // nothing unless tracking began above.
    if (options_ & boRepeatable)
        RepeatTimer::start(this);
}

void TColorButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_)
        return;
    // Moving out shows the resting look and moving back in shows it pressed; a down button looks
    // exclusive either way.
    TButtonState next = down_ ? bsExclusive : bsUp;
    if (inside(e->position().toPoint()))
        next = down_ ? bsExclusive : bsDown;
    if (next != state_) {
        state_ = next;
        repaint();
    }
}

void TColorButton::mouseReleaseEvent(QMouseEvent* e)
{
    emit released();
    if (dragging_) {
        dragging_ = false;
        const bool in = inside(e->position().toPoint());
        state_ = bsUp;
        // Only a release inside toggles a grouped button's down state.
        if (groupIndex_ != 0 && in)
            SetDown(!down_);
        // A button that stays down in its group is drawn down, whether or not the write took.
        if (groupIndex_ != 0)
            state_ = down_ ? bsExclusive : bsUp;
        // The face is repainted and the repeat stopped before the click handlers run. A failing
        // click goes to the exception hook instead of leaving the event.
        repaint();
        RepeatTimer::stop();
        if (in)
            platform::runGuarded([this] { Click(); });
        return;
    }
    RepeatTimer::stop();
}

void TColorButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    // The second press of a double click is handled as a press; doubleClicked is raised only for a
    // button that is down.
    if (down_)
        emit doubleClicked();
}

// A graphic button has no keyboard of its own: keys pass by as for any plain widget.
void TColorButton::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
}

void TColorButton::keyReleaseEvent(QKeyEvent* e)
{
    QWidget::keyReleaseEvent(e);
}

void TColorButton::enterEvent(QEnterEvent*)
{
    // Hot tracking needs boShowMouseFocus and an enabled button; the mouse-over sound plays once
    // per entry.
    if (mouseInControl_ || !(options_ & boShowMouseFocus) || !isEnabled())
        return;
    mouseInControl_ = true;
    PlayWaveSound(soundMouseOver_);
    update();
}

void TColorButton::leaveEvent(QEvent*)
{
    // Leaving clears the hot look even if the option was turned off meanwhile.
    if (!mouseInControl_)
        return;
    mouseInControl_ = false;
    update();
}

void TColorButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // Enabling resets the state to up. The image for the new state is built with the button
        // colour.
        state_ = isEnabled() ? bsUp : bsDisabled;
        glyph_.BuildStateImage(state_, color_);
        update();
    } else if (e->type() == QEvent::FontChange) {
        update();
    }
    QAbstractButton::changeEvent(e);
}

bool TColorButton::event(QEvent* e)
{
    // Shortcuts are consumed here, so QAbstractButton's own handling does not run; a disabled
    // button swallows them without clicking.
    if (e->type() == QEvent::Shortcut) {
        if (isEnabled())
            platform::runGuarded([this] { Click(); });
        return true;
    }
    return QAbstractButton::event(e);
}

void TColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::GdiCanvas canvas(painter);
    Paint(canvas);
}

void TColorButton::Paint(platform::GdiCanvas& canvas)
{
    canvas.setFont(font());
    canvas.setTextColor(palette().color(QPalette::WindowText));
    // Each paint brings the state in line with the enabled flag, and a disabled button ends any
    // drag.
    if (!isEnabled()) {
        state_ = bsDisabled;
        dragging_ = false;
    } else if (state_ == bsDisabled) {
        state_ = bsUp;
    }
    platform::GdiRect rect{0, 0, width(), height()};
    // An owner-draw handler receives the full rect by reference, and the glyph and caption go into
    // whatever rect it leaves. Without a handler the owner-draw style is painted as bsNew.
    if (style_ == bsOwnerDraw && OnOwnerDraw) {
        OnOwnerDraw(this, canvas, rect);
    } else {
        const bool pressed = state_ == bsDown || state_ == bsExclusive;
        // The face returns the inner rect left inside its border.
        rect = DrawColorButtonFace(canvas, rect, style_ == bsOwnerDraw ? bsNew : style_, false, pressed,
                                   mouseInControl_, color_);
    }
    paintLayers(canvas, rect, state_);
}

void TColorButton::paintLayers(platform::GdiCanvas& canvas, platform::GdiRect rect, TButtonState state)
{
    const bool ellipse = style_ == bsEllipse;
    // A button that stays down gets the checkered pattern over its face. The pattern stops one
    // pixel short on the right and bottom, and is inset once more for the ellipse.
    if (state == bsExclusive && style_ != bsOwnerDraw && (options_ & boDitherPattern)) {
        canvas.brush().clear = false;
        canvas.brush().pattern = GetButtonPatternBitmap(color_);
        canvas.pen().style = Qt::NoPen;
        rect.right -= 1;
        rect.bottom -= 1;
        if (ellipse)
            canvas.ellipse({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
        else
            canvas.fillRect(rect);
        canvas.brush().pattern = QImage();
        canvas.pen().style = Qt::SolidLine;
    }
    // The hot fill is skipped while pressed and for the hot-frame style, whose face draws its own
    // frame when hot.
    if (mouseInControl_ && isEnabled() && state != bsDown && style_ != bsHotFrame) {
        canvas.brush().clear = false;
        canvas.brush().color = ToQColor(state == bsUp || state == bsExclusive ? LightenColor(color_, 24) : color_);
        canvas.pen().style = Qt::NoPen;
        if (ellipse)
            canvas.ellipse({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
        else
            canvas.fillRect(rect);
        canvas.pen().style = Qt::SolidLine;
    }
    glyph_.Draw(canvas, rect, text(), layout_, margin_, spacing_, state, options_ & boAutoBlackWhiteText);
}

} // namespace foundation
