// Handlers of the report windows: a failure is shown in the message window and the window stays as it is.
#pragma once

#include "platform/ExceptionHook.h"

#include <exception>
#include <string>
#include <utility>

namespace report {

// The message window with the failure's text and an OK button.
void ShowFailure(const std::string& message);

// Wraps a handler for connect() and button clicks: an exception it raises (a stream that cannot
// be read, a file that cannot be written) is shown by ShowFailure and goes no further.
template <class Fn>
auto showingFailures(Fn fn)
{
    return platform::guard([fn = std::move(fn)]() mutable {
        try {
            fn();
        } catch (const std::exception& error) {
            ShowFailure(error.what());
        }
    });
}

} // namespace report
