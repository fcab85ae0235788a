// The stack of a thread that is stuck, read from another thread: where a test stood when it ran
// past its bound.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

class ThreadStack {
public:
    // Makes the calling thread the one Read() reads; call it on that thread, before it may be stuck.
    static void WatchThisThread();

    // The watched thread's calls, innermost first, one line each ("function at file:line"), read
    // from any other thread. A thread that cannot be interrupted within `wait` gives none.
    static std::vector<std::string> Read(std::chrono::milliseconds wait);
};

} // namespace testsupport
