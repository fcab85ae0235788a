// The modal window that holds up an awaited step, read on the windows' timer.
#include "AwaitingWindow.h"

#include "ModalAnswerer.h"

#include <QApplication>
#include <QWidget>
#include <utility>

namespace testsupport {

// named_ starts equal to what_, so a poll with no modal window open changes nothing.
AwaitingWindow::AwaitingWindow(std::string what)
    : what_(std::move(what))
    , named_(what_)
    , awaiting_(what_)
{
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(10);
}

void AwaitingWindow::poll()
{
    std::string named = what_;
    if (const QWidget* modal = QApplication::activeModalWidget())
        named += ", held by the modal window " + modal->objectName().toStdString() + " \""
                 + modal->windowTitle().toStdString() + "\": "
                 + ModalAnswerer::labelTexts(*modal).join(" | ").toStdString();
    // The shared list is changed only when the text differs, not on every 10 ms tick.
    if (named == named_)
        return;
    named_ = std::move(named);
    awaiting_.change(named_);
}

} // namespace testsupport
