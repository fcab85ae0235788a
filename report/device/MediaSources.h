// The names of paper sources: the standard media-source keywords in Portuguese.
#pragma once

#include "PrinterBackend.h"

#include <string>
#include <vector>

namespace report {

// The source a printer picks by itself.
constexpr const char* AutoMediaSource = "auto";

// The name a standard media-source keyword goes by on every printer ("tray-2": "Bandeja 2");
// empty for a keyword that is no standard one.
std::string StandardMediaSourceName(const std::string& keyword);

// The sources of a printer that names none of its own: the automatic selection alone.
std::vector<NamedNumber> StandardSources();

} // namespace report
