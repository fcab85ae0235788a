// Waiting in tests: pump events until a condition holds or a deadline passes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>

namespace testsupport {

// Processes events until pred() is true; false when the deadline passed first.
template <class Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > deadline.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport
