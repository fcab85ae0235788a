// The last stop for exceptions: nothing thrown inside a slot, event handler or timer crosses Qt.
#include "platform/ExceptionHook.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex hookLock;

ExceptionHook& currentHook()
{
    static ExceptionHook hook;
    return hook;
}

} // namespace

void setExceptionHook(ExceptionHook hook)
{
    const std::lock_guard lock(hookLock);
    currentHook() = std::move(hook);
}

std::string exceptionMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "Unknown exception";
}

void reportCurrentException()
{
    const std::exception_ptr error = std::current_exception();
    ExceptionHook hook;
    {
        const std::lock_guard lock(hookLock);
        hook = currentHook();
    }
    try {
        if (hook)
            hook(error);
        else
            std::fprintf(stderr, "%s\n", exceptionMessage(error).c_str());
    } catch (...) {
        // A hook that fails itself (its message window, say) must not carry the failure on into
        // the event loop: Qt ends the program on an exception that leaves an event handler.
    }
}

} // namespace platform
