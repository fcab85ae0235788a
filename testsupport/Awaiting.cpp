// The names of what the tests wait for, kept under a lock of their own.
#include "Awaiting.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace testsupport {

namespace {

// Each entry is keyed by the address of its Awaiting; entries are appended on construction, so the
// list runs oldest first.
struct Named {
    const Awaiting* owner;
    std::string what;
};

// Function-local statics are made on first use, whatever order other static objects are
// constructed in.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Named>& names()
{
    static std::vector<Named> all;
    return all;
}

} // namespace

Awaiting::Awaiting(std::string what)
{
    const std::lock_guard hold(lock());
    names().push_back({this, std::move(what)});
}

Awaiting::~Awaiting()
{
    const std::lock_guard hold(lock());
    std::erase_if(names(), [this](const Named& named) { return named.owner == this; });
}

void Awaiting::change(std::string what)
{
    const std::lock_guard hold(lock());
    const auto mine = std::find_if(names().begin(), names().end(), [this](const Named& named) { return named.owner == this; });
    // An Awaiting's entry exists from its construction to its destruction, so mine is never the
    // end here.
    mine->what = std::move(what);
}

std::vector<std::string> Awaiting::All()
{
    const std::lock_guard hold(lock());
    std::vector<std::string> all;
    // Empty texts name nothing and are left out.
    for (const Named& named : names())
        if (!named.what.empty())
            all.push_back(named.what);
    return all;
}

} // namespace testsupport
