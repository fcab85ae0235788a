// Identification of a raw form file from its header lines (the routine behind rot01).
#pragma once

#include <optional>
#include <string>

namespace identify {

// Codes of the identification outcome.
inline constexpr const char* CodeCannotOpen = "0001";
inline constexpr const char* CodeNotIdentified = "0002";

// What the header gave, as Windows-1252 text cut at line ends and bounded as the caller's
// buffers are. Fields after a failure stay empty; the version only exists when line 2
// holds a digit in its seventh place.
struct Identification {
    std::optional<std::string> formVersion;
    std::string taxpayerNumber;
    std::string documentKind;
    std::string typeCode;
    std::string identityDocumentType;
    std::string applicantName;
    std::string projectTitle;
    std::string code;    // empty when identified
    std::string message;

    bool identified() const { return code.empty(); }
};

// Reads the file at filePath in binary mode. displayPath is the drive-relative path that
// messages show, already upper-cased.
Identification identifyForm(const std::string& filePath, const std::string& displayPath);

} // namespace identify
