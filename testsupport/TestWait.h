// Waiting in tests: pump events until a condition holds or a deadline passes.
#pragma once

#include "Awaiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <source_location>
#include <string>

namespace testsupport {

// Processes events until pred() is true; false when the deadline passed first. While it waits, a
// case that runs past its bound names the line that waits.
template <class Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(10),
               std::source_location where = std::source_location::current())
{
    const Awaiting awaiting("the condition waited for at " + std::filesystem::path(where.file_name()).filename().string()
                            + ":" + std::to_string(where.line()));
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
