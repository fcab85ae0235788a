// A bound on every test case, kept from a thread of its own. The tests' waits and the modal
// answerer run on the thread of the windows, where a loop that never returns starves every timer;
// this bound holds whatever that thread does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A case that runs past its bound fails, naming itself, what it was waiting for (Awaiting.h) and
// where its thread stood, and the program ends at once, with every process it started.
class CaseBound {
public:
    // A few times what the slowest ordinary case needs under the sanitizers.
    static constexpr std::chrono::seconds Default{30};

    // Bounds every case the run starts from here on; make it on the thread that runs the cases,
    // after testing::InitGoogleTest, and keep it for the whole run.
    CaseBound();
    ~CaseBound();
    CaseBound(const CaseBound&) = delete;
    CaseBound& operator=(const CaseBound&) = delete;

private:
    class Listener;
    friend void boundThisCase(std::chrono::seconds bound);
    friend void allowThisCase(std::chrono::seconds more);

    void start(std::string name);
    void finish();
    void extend(std::chrono::seconds bound);
    void allow(std::chrono::seconds more);
    void watch();
    [[noreturn]] void end(const std::string& name, std::chrono::seconds bound);

    Listener* listener_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool running_ = false;
    std::string case_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::seconds bound_ = Default;
    std::thread watcher_;
};

// The running case's bound, counted from its start, for a case that needs longer than the default
// by its nature (one that waits out a timeout, say). Without a CaseBound it does nothing.
void boundThisCase(std::chrono::seconds bound);

// Lets the running case go on for at least `more` from now (a case that starts a child run whose
// own cases are bound, say). Without a CaseBound it does nothing.
void allowThisCase(std::chrono::seconds more);

} // namespace testsupport
