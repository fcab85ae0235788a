// Modal window answering for tests.
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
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

void ModalAnswerer::clickChild(QWidget* window, const QString& name)
{
    auto* child = window->findChild<QWidget*>(name);
    if (!child) {
        ADD_FAILURE() << "modal window " << window->objectName().toStdString()
                      << " has no child " << name.toStdString();
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(child);
    if (!button)
        button = child->findChild<QAbstractButton*>();
    if (!button) {
        ADD_FAILURE() << "child " << name.toStdString() << " is not a button";
        return;
    }
    button->click();
}

void ModalAnswerer::answer(QWidget* modal, const Action& action)
{
    seen_ << modal->objectName();
    QStringList labels;
    for (auto* label : modal->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            labels << label->text();
    texts_ << labels.join("\n");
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
        QStringList labels;
        for (auto* label : modal->findChildren<QLabel*>())
            labels << label->text();
        ADD_FAILURE() << "unanswered modal window " << modal->objectName().toStdString()
                      << (queue_.empty() ? "" : " (expected " + queue_.front().window.toStdString() + ")")
                      << ": " << labels.join(" | ").toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        current_ = nullptr;
    }
}

} // namespace testsupport
