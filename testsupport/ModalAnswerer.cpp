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
    nameAwaited(openName_);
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

// The button a click on `child` presses: the child itself, or its first descendant button (the
// round face of a round caption button).
QAbstractButton* buttonOf(QWidget* child)
{
    auto* button = qobject_cast<QAbstractButton*>(child);
    return button ? button : child->findChild<QAbstractButton*>();
}

// Presses the child `name` of `window` when a user could, as a user would; false when not.
bool pressIfReachable(QWidget& window, const QString& name)
{
    auto* child = name.isEmpty() ? nullptr : window.findChild<QWidget*>(name);
    QAbstractButton* button = child ? buttonOf(child) : nullptr;
    return button && outOfReach(*button).isEmpty() && pressAtCentre(*button).isEmpty();
}

} // namespace

void ModalAnswerer::refuse(const QString& window)
{
    always(window,
           [this](QWidget* modal) { turnAway(modal, "unexpected modal window " + modal->objectName().toStdString()); });
}

void ModalAnswerer::turnAway(QWidget* window, const std::string& why)
{
    fail(*window, why);
    dismiss(window);
}

void ModalAnswerer::stopWith(const QString& window, const QString& button)
{
    stopButtons_.emplace_back(window, button);
}

void ModalAnswerer::onlyInTurn(const QString& window)
{
    inTurnOnly_ << window;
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
    QAbstractButton* button = buttonOf(child);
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
    if (window && window->isVisible() && !holds(answering_, window))
        watchUntilHidden(answering_, window);
}

void ModalAnswerer::fail(const QWidget& window, const std::string& why)
{
    ADD_FAILURE() << why << ": " << labelTexts(window).join(" | ").toStdString();
    offPlan_ = true;
}

void ModalAnswerer::end(QWidget* modal, const std::string& why)
{
    fail(*modal, why);
    if (!holds(ending_, modal))
        watchUntilHidden(ending_, modal);
    currentSince_.start();
    const auto stop = std::find_if(stopButtons_.begin(), stopButtons_.end(),
                                   [modal](const auto& entry) { return entry.first == modal->objectName(); });
    const QString button = stop == stopButtons_.end() ? QString() : stop->second;
    // Outside the answerer's own timer, which must stay free to answer what the end brings up.
    QTimer::singleShot(0, modal, [modal, button] {
        if (!pressIfReachable(*modal, button))
            dismiss(modal);
    });
}

const ModalAnswerer::Expectation* ModalAnswerer::answeredAlways(const QWidget& modal) const
{
    const auto found = std::find_if(always_.begin(), always_.end(),
                                    [&modal](const Expectation& e) { return e.window == modal.objectName(); });
    return found == always_.end() ? nullptr : &*found;
}

void ModalAnswerer::watchUntilHidden(std::vector<QPointer<QWidget>>& windows, QWidget* modal)
{
    windows.push_back(modal);
    modal->installEventFilter(this);
}

bool ModalAnswerer::holds(const std::vector<QPointer<QWidget>>& windows, const QWidget* modal)
{
    return std::find(windows.begin(), windows.end(), modal) != windows.end();
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        for (auto* windows : {&answering_, &ending_})
            std::erase_if(*windows, [watched](const QPointer<QWidget>& w) { return w == watched || !w; });
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::nameAwaited(const std::string& open)
{
    openName_ = open;
    if (queue_.empty()) {
        awaiting_.change(open.empty() ? std::string() : "the modal window " + open + " to close");
        return;
    }
    const std::string next = "the modal window " + queue_.front().window.toStdString() + " (the answerer's next)";
    awaiting_.change(open.empty() ? next : next + " while the modal window " + open + " is open");
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        if (current_) {
            current_ = nullptr;
            nameAwaited({});
        }
        return;
    }
    if (modal != current_) {
        current_ = modal;
        currentSince_.start();
        nameAwaited(modal->objectName().toStdString());
    }
    // Answer only once the window's own event loop runs, so its result is kept.
    if (!modal->isVisible())
        return;
    const bool overdue = currentSince_.elapsed() > watchdog_.count();
    const std::string window = modal->objectName().toStdString();
    if (holds(ending_, modal)) {
        if (overdue)
            end(modal, "modal window " + window + " still open a watchdog's time after it was ended");
        return;
    }
    if (const Expectation* always = answeredAlways(*modal)) {
        if (offPlan_)
            end(modal, "modal window " + window + " ended, the test having gone another way than planned");
        else if (overdue)
            end(modal, "modal window " + window + " open longer than the watchdog");
        else
            answer(modal, always->action);
        return;
    }
    if (!queue_.empty() && queue_.front().window == modal->objectName()) {
        auto e = std::move(queue_.front());
        queue_.pop_front();
        nameAwaited(modal->objectName().toStdString());
        answer(modal, e.action);
        return;
    }
    if (holds(answering_, modal) && !overdue)
        return;
    if (queue_.empty() || overdue || offPlan_ || inTurnOnly_.contains(modal->objectName()))
        end(modal, "unanswered modal window " + window
                       + (queue_.empty() ? "" : " (expected " + queue_.front().window.toStdString() + ")"));
}

} // namespace testsupport
