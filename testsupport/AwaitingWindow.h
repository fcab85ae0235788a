// Names a step a test awaits of a window, and the modal window that holds the step up, for the
// report of a case that runs past its bound.
#pragma once

#include "Awaiting.h"

#include <QObject>
#include <QTimer>
#include <string>

namespace testsupport {

// From construction to destruction, a case that runs past its bound (CaseBound.h) names `what`
// it was waiting for (the main window to open, say) and, while a modal window is open, that
// window with its title and texts: a message that no one answers keeps the step from ending. Such
// a window runs an event loop of its own, where this one's timer still runs; make it on the thread
// of the windows, before the step that may bring the modal window up.
class AwaitingWindow : public QObject {
public:
    explicit AwaitingWindow(std::string what);
    AwaitingWindow(const AwaitingWindow&) = delete;
    AwaitingWindow& operator=(const AwaitingWindow&) = delete;

private:
    void poll();

    std::string what_;
    std::string named_;
    QTimer timer_;
    Awaiting awaiting_;
};

} // namespace testsupport
