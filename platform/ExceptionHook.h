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

namespace detail {

// Fn is a parameter here, so the call without arguments is looked at only where it is made.
template <class Fn, class... Args>
void callWithWhatItTakes(Fn& fn, Args&&... args)
{
    if constexpr (std::is_invocable_v<Fn&, Args...>)
        fn(std::forward<Args>(args)...);
    else
        fn();
}

} // namespace detail

// Wraps fn for connect(), QTimer and event handlers: the wrapper returns nothing and never
// throws. It passes its arguments on when fn takes them, else calls fn without any (so a
// signal's private tag or unused values do not reach it). It can be called only with arguments
// fn can take, or when fn takes none, so connect() finds how many of a signal's values to pass.
template <class Fn>
auto guard(Fn fn)
{
    return [fn = std::move(fn)](auto&&... args) mutable noexcept
        requires(std::is_invocable_v<Fn&, decltype(args)...> || std::is_invocable_v<Fn&>)
    {
        runGuarded([&] { detail::callWithWhatItTakes(fn, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform
