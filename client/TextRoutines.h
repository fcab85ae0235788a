// Small text routines: splitting a date and time text at its first blank.
#pragma once

#include <string>

namespace client {

// The characters before the first blank; empty when there is no blank.
std::string FirstWord(const std::string& text);

// The (at most) eight characters after the first blank; without a blank, the first eight.
// Characters, not bytes, are counted.
std::string AfterFirstBlank(const std::string& text);

} // namespace client
