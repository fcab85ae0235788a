// A cupsd of a test's own, on a socket in a private folder, with one queue that captures its jobs.
#pragma once

#include "TestFolder.h"

#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One job the queue "capture" received: the backend's arguments (job id, user, title, copies,
// options) and the bytes of its documents.
struct CapturedJob {
    std::vector<std::string> arguments;
    std::filesystem::path data;

    const std::string& title() const { return arguments.at(2); }
    const std::string& copies() const { return arguments.at(3); }
    const std::string& options() const { return arguments.at(4); }
};

// Started on construction, stopped by its id on destruction. Point a program at it with
// CUPS_SERVER=socket(), set before anything in the process asks libcups (waitUntilServing too): it
// settles on its server at the first question. The queue "capture" hands every job to a backend that keeps it in out().
class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Whether this machine has a cupsd to start.
    static bool Installed();

    QString socket() const;
    std::filesystem::path out() const { return folder / "out"; }
    std::string errorLog() const { return readFile(folder / "log" / "error_log"); }
    // Waits until cupsd answers a request about the queue; false when the deadline passed first.
    bool waitUntilServing(std::chrono::milliseconds deadline = std::chrono::seconds(30)) const;
    // The jobs captured so far, whole (arguments and data written), in no particular order.
    std::vector<CapturedJob> capturedJobs() const;

    TestFolder folder;
    QProcess daemon;
    bool started = false;
    bool ready = false;

private:
    void write(const QString& name, const QString& text) const;
};

} // namespace testsupport
