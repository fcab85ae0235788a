// The outside checksum library, loaded from beside Tirn1 for one verification.
#pragma once

#include "identify/FormVerification.h"

#include "platform/DynamicLibrary.h"

namespace identify {

class ChecksumLibrary {
public:
    // Loads the library that lies in the same folder as this module and binds its export.
    ChecksumLibrary();
    ~ChecksumLibrary();
    ChecksumLibrary(const ChecksumLibrary&) = delete;
    ChecksumLibrary& operator=(const ChecksumLibrary&) = delete;

    // The bound checksum routine, or nullptr when the library or its export is missing.
    ChecksumFunction function() const { return function_; }

private:
    platform::LibraryHandle library_ = nullptr;
    ChecksumFunction function_ = nullptr;
};

} // namespace identify
