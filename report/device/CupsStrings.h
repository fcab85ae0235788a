// The texts of a strings file, as a print server publishes a queue's texts for its options and values.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace report {

// The pairs of a file of lines `"key" = "value";` (C escapes in the quotes, /* */ and // comments
// between the pairs). A pair that is not whole ends the reading: the pairs before it stand.
std::map<std::string, std::string> ParseCupsStrings(std::string_view text);

} // namespace report
