// The program folder: where the running program file lies.
#pragma once

#include <string>

namespace platform {

// The folder of the running program (from /proc/self/exe, so it works before any
// QApplication and inside a library it is the host program's folder), ending in "/".
std::string exeFolder();

} // namespace platform
