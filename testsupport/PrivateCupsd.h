// A cupsd of a test's own, on a socket in a private folder, with queues that capture their jobs.
#pragma once

#include "TestFolder.h"

#include <QProcess>
#include <QString>
#include <chrono>
#include <filesystem>
#include <map>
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

// One job the server took, on whichever queue, and whether it is over: stopped, cancelled, aborted
// or completed, so that nothing more of it is coming.
struct SubmittedJob {
    int id = 0;
    std::string queue;
    bool over = false;
};

// A paper of a test's driver: its PPD name ("A4") and its size in points.
struct DriverPaper {
    std::string name;
    int width = 0;
    int height = 0;
};

// A driver (PPD) of a test's own for a queue: its papers and default paper, its paper sources
// ("Tray1/Tray 1": the PPD's name and text), its sides when it prints two ("None", "DuplexNoTumble"
// or "DuplexTumble" its default; empty: one side only), and PDF passed on to the backend unchanged.
struct TestDriver {
    std::vector<DriverPaper> papers;
    std::string defaultPaper;
    std::vector<std::string> sources;
    std::string defaultSource;
    std::string defaultDuplex;
};

// The queues of a private cupsd besides "capture", and the one the server names its default.
struct CupsQueues {
    // Each captures into a folder of its own, so its device URI differs from every other's.
    std::vector<std::string> others;
    // Empty: the server has no default destination.
    std::string defaultQueue;
    // The queues that have a driver; the others (and "capture" unless named) have none.
    std::map<std::string, TestDriver> drivers;
};

// Started on construction, stopped by its id on destruction. Point a program at it with
// CUPS_SERVER=socket(), or with pinClient(), set before anything in the process asks libcups
// (waitUntilServing too): it settles on its server at the first question. The queue "capture"
// hands every job to a backend that keeps it in out().
class PrivateCupsd {
public:
    explicit PrivateCupsd(const CupsQueues& queues = {});
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Whether this machine has a cupsd to start.
    static bool Installed();

    QString socket() const;
    // The device URI of a queue.
    std::string deviceUri(const std::string& queue) const;
    // Points this process's libcups at this server alone (PinClient with its own folder).
    void pinClient() const;
    // Points this process's libcups at the server on `socket` alone: no default destination of the
    // machine's (its lpoptions) or of the user's (~/.cups/lpoptions, LPDEST, PRINTER) is read.
    // HOME becomes an empty folder below `folder`, so call it in a process of the test's own.
    static void PinClient(const QString& socket, const std::filesystem::path& folder);
    std::filesystem::path out() const { return folder / "out"; }
    std::string errorLog() const { return readFile(folder / "log" / "error_log"); }
    // Stops the server and starts it again on the same configuration, as a reboot of the machine
    // does: it loads its queues from what it saved. True when it serves again.
    bool restart();
    // Waits until cupsd answers a request about the queue; false when the deadline passed first.
    bool waitUntilServing(std::chrono::milliseconds deadline = std::chrono::seconds(30)) const;
    // Every job the server holds, on every queue and in every state, the oldest first; a job shows
    // here as soon as the call that printed it returned.
    std::vector<SubmittedJob> submittedJobs() const;
    // The jobs a queue captured so far, whole (arguments and data written), in no particular order.
    std::vector<CapturedJob> capturedJobs(const std::string& queue = "capture") const;
    // The HTTP status the server answers for the strings file it names for the queue (its
    // printer-strings-uri); 0 when it names none.
    int stringsFileStatus(const std::string& queue) const;
    // What a driver's filter makes of a job's options: libcups' marking of them on the queue's PPD,
    // the choice each of `options` ends on ("InputSlot" -> "Tray1"); "none" for an option the PPD
    // lacks, and everything "no PPD" when it cannot be read.
    std::map<std::string, std::string> markedChoices(const std::string& queue, const std::string& jobOptions,
                                                     const std::vector<std::string>& options) const;

    TestFolder folder;
    QProcess daemon;
    bool started = false;
    bool ready = false;

private:
    void start();
    void stop();
    std::filesystem::path captureFolder(const std::string& queue) const;
    void write(const QString& name, const QString& text) const;
};

} // namespace testsupport
