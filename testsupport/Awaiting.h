// What a test is waiting for, named while it waits, for the report of a case that runs past its bound.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Names what the test is waiting for (a modal window, a condition at a line of a test) from
// construction to destruction; an empty text names nothing. Its thread may be stuck when the
// names are read, so they are read from any thread.
class Awaiting {
public:
    explicit Awaiting(std::string what = {});
    ~Awaiting();
    Awaiting(const Awaiting&) = delete;
    Awaiting& operator=(const Awaiting&) = delete;

    void change(std::string what);

    // What every Awaiting alive names, the oldest first.
    static std::vector<std::string> All();
};

} // namespace testsupport
