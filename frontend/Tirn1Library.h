// Tirn1.so, loaded from the program folder for one identification and freed afterwards.
#pragma once

#include "identify/Tirn1.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// The twelve identification buffers, each zero-terminated inside its own size.
class IdentificationBuffers {
public:
    IdentificationBuffers(char driveLetter, const std::string& fileName);

    // Buffer n (1..12) as text, up to its terminator.
    std::string text(int n) const;
    void clear(int n);
    char* at(int n) { return buffers_[n - 1].data(); }

private:
    std::array<std::vector<char>, 12> buffers_;
};

class Tirn1Library {
public:
    static constexpr const char* kLibraryFile = TIRN1_LIBRARY_FILE;

    // Nothing when `exeFolder` holds no Tirn1.so; raises ELibraryLoadError when it lacks an export.
    static std::unique_ptr<Tirn1Library> open(const std::string& exeFolder);
    ~Tirn1Library();
    Tirn1Library(const Tirn1Library&) = delete;
    Tirn1Library& operator=(const Tirn1Library&) = delete;

    // rot01: identification into buffers 3 to 12.
    void identify(IdentificationBuffers& buffers) const;
    // rot02: verification of the checksum lines into buffers 11 and 12, cleared first.
    // True only when the library says so and left no code: without its checksum library
    // Tirn1 reports failure but leaves the code empty.
    bool verify(IdentificationBuffers& buffers) const;

private:
    explicit Tirn1Library(void* handle) : handle_(handle) {}

    void* handle_;
    Tirn1Rot01 rot01_ = nullptr;
    Tirn1Rot02 rot02_ = nullptr;
};

} // namespace frontend
