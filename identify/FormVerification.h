// Verification of a raw form file's checksum lines (the routine behind rot02).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace identify {

// The outside checksum routine: continues the running checksum over the data.
using ChecksumFunction = std::uint32_t (*)(const char* data, const std::uint32_t* length,
                                           const std::uint32_t* running);

inline constexpr const char* CodeFileProblem = "0001";
inline constexpr const char* CodeWholeFile = "0002";
inline constexpr const char* CodeMark = "0003";
inline constexpr const char* CodeSegment = "0004";
inline constexpr const char* CodeUnexpectedEnd = "0005";

// The outcome: an empty code when verified. The message is absent when the checks gave
// none, as for a file that ends right after its end line.
struct Verification {
    std::string code;
    std::optional<std::string> message;

    bool verified() const { return code.empty(); }
};

// Reads the file in text mode and checks the mark, every segment and the whole file.
Verification verifyForm(const std::string& filePath, ChecksumFunction checksum);

} // namespace identify
