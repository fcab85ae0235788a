// A named pipe for tests of code that must never wait on one, and a deadline for such calls.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class NamedPipe {
public:
    explicit NamedPipe(std::filesystem::path path) : path_(std::move(path)) { made_ = mkfifo(path_.c_str(), 0666) == 0; }
    ~NamedPipe()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

    // Runs the call on a thread of its own; true when it returned before the deadline. When it
    // did not, a writer opens and closes the pipe until the call ends, so a call blocked on the
    // pipe reads its end and the test goes on to report the wait.
    bool returnsInTime(const std::function<void()>& call,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10)) const
    {
        std::packaged_task<void()> task(call);
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        const bool inTime = done.wait_for(deadline) == std::future_status::ready;
        const auto running = [&done] { return done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; };
        for (int tries = 0; !inTime && tries < 1000 && running(); ++tries) {
            const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
        }
        if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            runner.join();
        else
            runner.detach(); // still held after ten more seconds: the test has failed already
        return inTime;
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

} // namespace testsupport
