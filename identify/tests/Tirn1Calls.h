// Calls the exports of a Tirn1.so loaded by path, as the front-end does, with guarded buffers.
#pragma once

#include <string>
#include <vector>

namespace identify_test {

// A caller's buffer of a minimum size, followed by guard bytes that the library must not touch.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size, const std::string& initial = "");
    char* data() { return bytes_.data(); }
    std::string text() const;
    // True when nothing was written past the size and the text ends inside it.
    bool intact() const;

private:
    std::size_t length() const;

    std::size_t size_;
    std::vector<char> bytes_;
};

struct Rot01Outcome {
    int result = -1;
    std::string version, taxpayerNumber, documentKind, reserved, typeCode, identityDocumentType, applicantName,
        projectTitle, code, message;
    bool buffersIntact = false;
};

struct Rot02Outcome {
    int result = -1;
    std::string code, message;
    bool buffersIntact = false;
};

class Tirn1Calls {
public:
    // Loads the library at this path and binds both exports by their exported names.
    explicit Tirn1Calls(const std::string& libraryPath);
    ~Tirn1Calls();
    Tirn1Calls(const Tirn1Calls&) = delete;
    Tirn1Calls& operator=(const Tirn1Calls&) = delete;

    bool bound() const { return rot01_ && rot02_; }

    // Buffers of exactly the minimum sizes; the version buffer starts as versionBefore,
    // the others as garbage the library must clear.
    Rot01Outcome rot01(const std::string& drive, const std::string& name, const std::string& versionBefore = "");
    Rot02Outcome rot02(const std::string& drive, const std::string& name, const std::string& messageBefore = "");

private:
    void* library_ = nullptr;
    void* rot01_ = nullptr;
    void* rot02_ = nullptr;
};

} // namespace identify_test
