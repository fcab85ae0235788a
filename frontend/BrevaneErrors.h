// Failures of the front-end's own steps; their text is what the applicant is shown.
#pragma once

#include <stdexcept>

namespace frontend {

// A library beside the program lacks an export it must have.
class ELibraryLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header of a package found on the diskette cannot be read.
class EHeaderReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace frontend
