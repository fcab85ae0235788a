// Unique work files of the report engine in the platform's temporary folder.
#pragma once

#include <string>

namespace report {

// Creates an empty file "RPT<unique><suffix>" in the temporary folder and returns its path;
// the caller removes it. Raises EVeveviVevidev when no file can be created.
std::string NewReportTempFile(const std::string& suffix = ".tmp");

} // namespace report
