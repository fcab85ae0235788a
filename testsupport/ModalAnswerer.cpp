// Modal window answering for tests.
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

ModalAnswerer::ModalAnswerer(std::chrono::milliseconds watchdog)
    : watchdog_(watchdog)
{
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(10);
}

ModalAnswerer::~ModalAnswerer()
{
    for (const auto& e : queue_)
        ADD_FAILURE() << "expected modal window never appeared: " << e.window.toStdString();
}

void ModalAnswerer::expect(const QString& window, Action action)
{
    queue_.push_back({window, std::move(action)});
}

void ModalAnswerer::click(const QString& window, const QString& button)
{
    expect(window, [button](QWidget* w) { clickChild(w, button); });
}

void ModalAnswerer::always(const QString& window, Action action)
{
    always_.push_back({window, std::move(action)});
}

namespace {

QString nameOf(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("the window itself");
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The nearest of `widget` and its parents, up to its window, that `off` says is switched off.
template <typename Off>
const QWidget* firstSwitchedOff(const QWidget* widget, Off off)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (off(widget))
            return widget;
    return nullptr;
}

// Whether `window` is `modal` or one of its own windows, which the modal window leaves free.
bool belongsTo(const QWidget* window, const QWidget* modal)
{
    for (; window; window = window->parentWidget())
        if (window == modal)
            return true;
    return false;
}

QString hiddenOrDisabled(const QAbstractButton& button)
{
    if (!button.isVisible()) {
        const QWidget* hidden = firstSwitchedOff(&button, [](const QWidget* w) { return w->isHidden(); });
        if (hidden == &button)
            return QStringLiteral("hidden");
        return hidden && hidden->isWindow() ? QStringLiteral("hidden, its window is not shown")
                                            : "hidden with " + nameOf(hidden);
    }
    if (!button.isEnabled()) {
        const QWidget* off = firstSwitchedOff(&button, [](const QWidget* w) { return w->testAttribute(Qt::WA_ForceDisabled); });
        return off == &button ? QStringLiteral("disabled") : "disabled with " + nameOf(off);
    }
    return {};
}

// Why a user could not press `button` with the mouse at its centre; empty when they could.
QString outOfReach(const QAbstractButton& button)
{
    if (QString off = hiddenOrDisabled(button); !off.isEmpty())
        return off;
    const QWidget* window = button.window();
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && !belongsTo(window, modal))
        return "behind the modal window " + nameOf(modal);
    const QRect area(button.mapTo(window, QPoint(0, 0)), button.size());
    if (!window->rect().contains(area))
        return QStringLiteral("outside the window (at %1,%2 size %3x%4 in a window of %5x%6)")
            .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
            .arg(window->width()).arg(window->height());
    // What the window gives the mouse at that point, clipping by scroll areas included.
    const QWidget* under = window->childAt(area.center());
    if (under != &button && !button.isAncestorOf(under))
        return "covered by " + nameOf(under) + " at its centre";
    return {};
}

// Presses `button` with the left mouse button at its centre; empty, or why it did not click.
// The events go straight to the button rather than through its window: a click through the window
// processes pending events after it, and an answerer with nothing queued would then take the
// window that is still busy with the click for an unexpected one.
QString pressAtCentre(QAbstractButton& button)
{
    bool clicked = false;
    QObject watch;
    QObject::connect(&button, &QAbstractButton::clicked, &watch, [&clicked] { clicked = true; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    if (clicked)
        return {};
    return QStringLiteral("pressed with the mouse at its centre, it did not click");
}

} // namespace

void ModalAnswerer::refuse(const QString& window)
{
    always(window, [](QWidget* modal) {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString() << ": "
                      << labelTexts(*modal).join(" | ").toStdString();
        dismiss(modal);
    });
}

QStringList ModalAnswerer::labelTexts(const QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

void ModalAnswerer::dismiss(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

void ModalAnswerer::clickChild(QWidget* window, const QString& name)
{
    const std::string where = "window " + window->objectName().toStdString() + ": ";
    auto* child = window->findChild<QWidget*>(name);
    if (!child) {
        ADD_FAILURE() << where << "has no child " << name.toStdString();
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(child);
    if (!button)
        button = child->findChild<QAbstractButton*>();
    if (!button) {
        ADD_FAILURE() << where << "child " << name.toStdString() << " is not a button";
        return;
    }
    QString fault = outOfReach(*button);
    if (fault.isEmpty())
        fault = pressAtCentre(*button);
    if (!fault.isEmpty())
        ADD_FAILURE() << where << "a user could not press button " << name.toStdString() << ": "
                      << fault.toStdString();
}

void ModalAnswerer::answer(QWidget* modal, const Action& action)
{
    seen_ << modal->objectName();
    texts_ << labelTexts(*modal).join("\n");
    const QPointer<QWidget> window(modal);
    action(modal);
    if (window && window->isVisible() && !stillAnswering(window)) {
        answering_.push_back(window);
        window->installEventFilter(this);
    }
}

bool ModalAnswerer::stillAnswering(const QWidget* modal) const
{
    return std::find(answering_.begin(), answering_.end(), modal) != answering_.end();
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        std::erase_if(answering_, [watched](const QPointer<QWidget>& w) { return w == watched || !w; });
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        current_ = nullptr;
        return;
    }
    if (modal != current_) {
        current_ = modal;
        currentSince_.start();
    }
    // Answer only once the window's own event loop runs, so its result is kept.
    if (!modal->isVisible())
        return;
    for (const auto& e : always_) {
        if (e.window == modal->objectName()) {
            answer(modal, e.action);
            return;
        }
    }
    if (!queue_.empty() && queue_.front().window == modal->objectName()) {
        auto e = std::move(queue_.front());
        queue_.pop_front();
        answer(modal, e.action);
        return;
    }
    if (stillAnswering(modal) && currentSince_.elapsed() <= watchdog_.count())
        return;
    if (queue_.empty() || currentSince_.elapsed() > watchdog_.count()) {
        ADD_FAILURE() << "unanswered modal window " << modal->objectName().toStdString()
                      << (queue_.empty() ? "" : " (expected " + queue_.front().window.toStdString() + ")")
                      << ": " << labelTexts(*modal).join(" | ").toStdString();
        dismiss(modal);
        current_ = nullptr;
    }
}

} // namespace testsupport
