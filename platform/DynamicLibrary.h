// Loading shared libraries by absolute path and finding their exports.
#pragma once

#include <string>

namespace platform {

// An open library; nullptr means none.
using LibraryHandle = void*;

// Opens the library (RTLD_NOW | RTLD_LOCAL). A relative name is made absolute against the
// working folder, so the search path is never used. nullptr on failure.
LibraryHandle loadLibrary(const std::string& fileName);

// The address of an export, or nullptr. A leading "@" of the name is dropped, since ELF
// symbols cannot carry it; the null handle finds nothing.
void* procedureAddress(LibraryHandle library, const std::string& name);

// Closes the library; false when the system refuses.
bool freeLibrary(LibraryHandle library);

} // namespace platform
