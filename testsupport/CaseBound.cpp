// The watcher thread of the case bound, its report and the end of the program.
#include "CaseBound.h"

#include "Awaiting.h"
#include "ThreadStack.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

CaseBound* current = nullptr;

// How long the processes a stuck case started may take to end once killed: the kernel ends a
// killed process at once unless it is in the middle of a slow system call.
constexpr std::chrono::seconds KilledEndWithin{5};

// Every process below `root`, from the parent links the kernel lists.
std::vector<pid_t> descendantsOf(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while its file is read: the stream then fails instead of throwing, as
        // reading through a stream buffer's iterator would.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line, '\0');
        // The command name in parentheses may hold anything; the state and the parent follow it.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (fields >> state >> parent)
            children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> next{root};
    while (!next.empty()) {
        const pid_t pid = next.back();
        next.pop_back();
        for (auto [child, last] = children.equal_range(pid); child != last; ++child) {
            found.push_back(child->second);
            next.push_back(child->second);
        }
    }
    return found;
}

// What is left when every process below this one was killed and waited for.
struct Killed {
    std::size_t count = 0;
    std::size_t stillRunning = 0;
};

// Kills every process below this one and waits, up to `bound` in all, until each has ended: a
// process killed is not yet ended when the signal is sent, and whoever checks after this program
// ends must find them ended. Each is held by a process handle from before its signal, so a number
// taken again in the meantime is never mistaken for it.
Killed killDescendants(std::chrono::milliseconds bound)
{
    std::vector<int> handles;
    for (const pid_t pid : descendantsOf(getpid())) {
        // By system call: this C library's header for them declares them for C alone.
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (handle < 0)
            continue; // ended and reaped since it was listed
        ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        handles.push_back(handle);
    }
    Killed killed{handles.size(), 0};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (const int handle : handles) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A process handle reads as ready once its process has ended.
        pollfd ended{handle, POLLIN, 0};
        if (::poll(&ended, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) != 1)
            ++killed.stillRunning;
        ::close(handle);
    }
    return killed;
}

std::string report(const std::string& name, std::chrono::seconds bound)
{
    std::ostringstream text;
    text << "\n[  BOUND   ] " << name << " ran past its bound of " << bound.count() << " s.\n";
    const std::vector<std::string> awaited = Awaiting::All();
    text << "It was waiting for:" << (awaited.empty() ? " nothing the test named" : "") << "\n";
    for (const std::string& what : awaited)
        text << "    " << what << "\n";
    const std::vector<std::string> stack = ThreadStack::Read(std::chrono::seconds(2));
    text << "Its thread stood at:" << (stack.empty() ? " (the thread did not answer)" : "") << "\n";
    for (std::size_t i = 0; i < stack.size(); ++i)
        text << "    #" << i << " " << stack[i] << "\n";
    return text.str();
}

void writeOut(const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

class CaseBound::Listener : public ::testing::EmptyTestEventListener {
public:
    explicit Listener(CaseBound& bound) : bound_(bound) {}

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        bound_.start(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { bound_.finish(); }

private:
    CaseBound& bound_;
};

CaseBound::CaseBound()
    : listener_(new Listener(*this))
{
    ThreadStack::WatchThisThread();
    ::testing::UnitTest::GetInstance()->listeners().Append(listener_);
    watcher_ = std::thread([this] { watch(); });
    current = this;
}

CaseBound::~CaseBound()
{
    current = nullptr;
    delete ::testing::UnitTest::GetInstance()->listeners().Release(listener_);
    {
        const std::lock_guard hold(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    watcher_.join();
}

void CaseBound::start(std::string name)
{
    {
        const std::lock_guard hold(mutex_);
        case_ = std::move(name);
        started_ = std::chrono::steady_clock::now();
        bound_ = Default;
        running_ = true;
    }
    changed_.notify_all();
}

void CaseBound::finish()
{
    {
        const std::lock_guard hold(mutex_);
        running_ = false;
    }
    changed_.notify_all();
}

void CaseBound::extend(std::chrono::seconds bound)
{
    {
        const std::lock_guard hold(mutex_);
        bound_ = bound;
    }
    changed_.notify_all();
}

void CaseBound::allow(std::chrono::seconds more)
{
    {
        const std::lock_guard hold(mutex_);
        const auto sinceStart = std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
        bound_ = std::max(bound_, sinceStart + more);
    }
    changed_.notify_all();
}

void CaseBound::watch()
{
    std::unique_lock hold(mutex_);
    while (!stopping_) {
        if (!running_) {
            changed_.wait(hold);
            continue;
        }
        const auto deadline = started_ + bound_;
        if (std::chrono::steady_clock::now() < deadline) {
            changed_.wait_until(hold, deadline);
            continue;
        }
        const std::string name = case_;
        const std::chrono::seconds bound = bound_;
        hold.unlock();
        end(name, bound);
    }
}

void CaseBound::end(const std::string& name, std::chrono::seconds bound)
{
    std::string text = report(name, bound);
    const Killed killed = killDescendants(KilledEndWithin);
    text += "The program ends here";
    if (killed.count > 0)
        text += ", with the " + std::to_string(killed.count) + " processes it started";
    if (killed.stillRunning > 0)
        text += " (" + std::to_string(killed.stillRunning) + " of them still running "
                + std::to_string(KilledEndWithin.count()) + " s after they were killed)";
    text += ".\n[  FAILED  ] " + name + "\n";
    // The case's thread may hold the stream's lock: flush what it printed only when it does not.
    if (ftrylockfile(stdout) == 0) {
        std::fflush(stdout);
        funlockfile(stdout);
    }
    writeOut(text);
    ::_exit(1);
}

void boundThisCase(std::chrono::seconds bound)
{
    if (current)
        current->extend(bound);
}

void allowThisCase(std::chrono::seconds more)
{
    if (current)
        current->allow(more);
}

} // namespace testsupport
