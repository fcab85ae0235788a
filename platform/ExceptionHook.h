// The last stop for exceptions: nothing thrown inside a slot, event handler or timer crosses Qt.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

// Receives every exception that a guarded call did not handle.
using ExceptionHook = std::function<void(std::exception_ptr)>;

// Replaces the hook; an empty one restores the default, which writes the message to stderr.
void setExceptionHook(ExceptionHook hook);

// Hands the exception being handled to the hook; call only inside a catch block. A hook
// that throws is ignored.
void reportCurrentException();

// The message of an exception: what() of a std::exception, else "Unknown exception".
std::string exceptionMessage(std::exception_ptr error);

// Runs fn now; an exception goes to the hook and the result is false.
template <class Fn>
bool runGuarded(Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportCurrentException();
        return false;
    }
}

// Wraps fn for connect(), QTimer and event handlers: the wrapper returns nothing and never
// throws. It passes its arguments on when fn takes them, else calls fn without any (so a
// signal's private tag or unused values do not reach it).
template <class Fn>
auto guard(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) mutable noexcept {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<Fn&, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    };
}

} // namespace platform
