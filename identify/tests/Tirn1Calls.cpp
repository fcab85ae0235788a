// Calls the exports of a Tirn1.so loaded by path, as the front-end does, with guarded buffers.
#include "Tirn1Calls.h"

#include "identify/Tirn1.h"
#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstring>

namespace identify_test {

namespace {
// Bytes of Guard kept after every buffer; any change to them means a write past the buffer's size.
constexpr std::size_t GuardSize = 16;
constexpr char Guard = '\x5A';
// Starting text the library is expected to overwrite, so a buffer it leaves alone shows up in the
// outcome.
constexpr const char* Garbage = "lixo";
} // namespace

// The size counts the terminator, so at most size - 1 characters of initial are kept and
// everything after the NUL stays Guard: code(5, "9999") holds four digits and a NUL at index 4.
GuardedBuffer::GuardedBuffer(std::size_t size, const std::string& initial)
    : size_(size), bytes_(size + GuardSize, Guard)
{
    const std::size_t length = std::min(initial.size(), size - 1);
    std::memcpy(bytes_.data(), initial.data(), length);
    bytes_[length] = '\0';
}

std::size_t GuardedBuffer::length() const
{
    // Length up to the first NUL within the buffer's own size, or size_ when it holds none.
    const auto end = bytes_.begin() + static_cast<std::ptrdiff_t>(size_);
    return static_cast<std::size_t>(std::find(bytes_.begin(), end, '\0') - bytes_.begin());
}

std::string GuardedBuffer::text() const
{
    return std::string(bytes_.data(), length());
}

bool GuardedBuffer::intact() const
{
    // Intact means a terminator inside the buffer and every guard byte still equal to Guard.
    return length() < size_
        && std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(size_), bytes_.end(),
                       [](char c) { return c == Guard; });
}

Tirn1Calls::Tirn1Calls(const std::string& libraryPath) : library_(platform::loadLibrary(libraryPath))
{
    // The front-end keeps the names with their "@".
    rot01_ = platform::procedureAddress(library_, std::string("@") + TIRN1_ROT01_NAME);
    rot02_ = platform::procedureAddress(library_, std::string("@") + TIRN1_ROT02_NAME);
}

Tirn1Calls::~Tirn1Calls()
{
    if (library_)
        platform::freeLibrary(library_);
}

Rot01Outcome Tirn1Calls::rot01(const std::string& drive, const std::string& name, const std::string& versionBefore)
{
    // Drive and name buffers are sized exactly to their text plus terminator, so any write beyond
    // that trips the guards.
    GuardedBuffer driveBuffer(drive.size() + 1, drive), nameBuffer(name.size() + 1, name);
    GuardedBuffer version(4, versionBefore), taxpayer(20, Garbage), kind(2, "x"), reserved(1), type(4, "xx"),
        identityDocument(255, Garbage), applicant(255, Garbage), title(255, Garbage), code(5, "9999"),
        message(255, Garbage);
    Rot01Outcome outcome;
    // rot01_ is cast to the export's declared type and called with no null check; bound() must be
    // true first.
    outcome.result = reinterpret_cast<Tirn1Rot01>(rot01_)(
        driveBuffer.data(), nameBuffer.data(), version.data(), taxpayer.data(), kind.data(), reserved.data(),
        type.data(), identityDocument.data(), applicant.data(), title.data(), code.data(), message.data());
    outcome.version = version.text();
    outcome.taxpayerNumber = taxpayer.text();
    outcome.documentKind = kind.text();
    outcome.reserved = reserved.text();
    outcome.typeCode = type.text();
    outcome.identityDocumentType = identityDocument.text();
    outcome.applicantName = applicant.text();
    outcome.projectTitle = title.text();
    outcome.code = code.text();
    outcome.message = message.text();
    // The outcome is intact only when all twelve buffers are, checked after their text has been
    // read out.
    outcome.buffersIntact = true;
    for (const GuardedBuffer* buffer : {&driveBuffer, &nameBuffer, &version, &taxpayer, &kind, &reserved, &type,
                                        &identityDocument, &applicant, &title, &code, &message})
        outcome.buffersIntact = outcome.buffersIntact && buffer->intact();
    return outcome;
}

Rot02Outcome Tirn1Calls::rot02(const std::string& drive, const std::string& name, const std::string& messageBefore)
{
    // Code starts as "9999" and the message as messageBefore, so a field rot02 does not write
    // keeps a recognizable value.
    GuardedBuffer driveBuffer(drive.size() + 1, drive), nameBuffer(name.size() + 1, name), code(5, "9999"),
        message(255, messageBefore);
    Rot02Outcome outcome;
    outcome.result = reinterpret_cast<Tirn1Rot02>(rot02_)(driveBuffer.data(), nameBuffer.data(), code.data(),
                                                          message.data());
    outcome.code = code.text();
    outcome.message = message.text();
    outcome.buffersIntact = driveBuffer.intact() && nameBuffer.intact() && code.intact() && message.intact();
    return outcome;
}

} // namespace identify_test
