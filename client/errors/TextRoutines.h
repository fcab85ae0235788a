// Small text routines: splitting a date and time text at its first blank, and a database alias's parameter.
#pragma once

#include <string>

namespace client {

// The characters before the first blank; empty when there is no blank.
std::string FirstWord(const std::string& text);

// The (at most) eight characters after the first blank; without a blank, the first eight.
// Characters, not bytes, are counted.
std::string AfterFirstBlank(const std::string& text);

// One parameter of a database alias ("SQLPASSTHRU MODE"); the empty text when the alias or the
// parameter is missing or the database engine fails. No engine is installed beside this client,
// so every alias is missing and the answer is always the empty text.
std::string GetAliasParameter(const std::string& aliasName, const std::string& parameterName);

} // namespace client
