// The message of the exception an action raises, for comparing failure texts.
#pragma once

#include <string>

namespace raised_message {

// The message of the Error the action raises; "(nothing raised)" when it returns.
template <typename Error, typename Action>
std::string messageOf(Action action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing raised)";
}

} // namespace raised_message
