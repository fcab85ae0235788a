// The names of paper sources: the standard media-source keywords in Portuguese.
#pragma once

#include <string>

namespace report {

// The source a printer picks by itself.
constexpr const char* AutoMediaSource = "auto";

// The name a standard media-source keyword goes by on every printer ("tray-2": "Bandeja 2");
// empty for a keyword that is no standard one.
std::string StandardMediaSourceName(const std::string& keyword);

} // namespace report
