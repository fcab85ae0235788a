// Writes the form header "header.cfg" before packing, and reads back what a package's header says.
#pragma once

#include "frontend/FileCodeLibrary.h"
#include "frontend/PrincipalFields.h"

#include <functional>
#include <string>
#include <vector>

namespace frontend {

// What the header says about the form, taken from the identification of the form file.
struct FormIdentity {
    std::string requestType;   // three-character type code
    std::string formTitle;     // form name + " (" + version + ")"
    std::string formVersion;   // three characters
    std::string applicantId;
    std::string applicantName;
};

// Facts about this machine and moment; each is asked for when its key is written.
struct HostFacts {
    std::function<std::string()> now;          // "dd/mm/yyyy hh:nn:ss"
    std::function<std::string()> ipAddress;    // empty when the host does not resolve
    std::function<std::string()> hostName;     // may raise
    std::function<std::string()> osText;
    std::function<std::string()> machineText;

    static HostFacts ofThisMachine();
};

struct HeaderKey {
    const char* section;
    const char* key;
    std::function<std::string()> value;
};

// The keys of the header in the order they are written. `packagePath` names the package
// the header travels in; `fileCode` computes the form file's code again when asked.
std::vector<HeaderKey> headerKeys(const FormIdentity& identity, const std::string& packagePath,
                                  std::function<std::string()> fileCode, const HostFacts& host);

// Replaces `headerPath` with a fresh header, written once when every value is known; raises
// platform::IniError (or the error of a host fact) when it cannot be written, leaving no header.
void WriteHeaderFile(const std::string& headerPath, const std::vector<HeaderKey>& keys);

// Writes `workFolder` + "header.cfg" for the form the main window's fields describe, on this
// machine, now, with the form's code the fields hold (computed only when they hold none);
// raises as WriteHeaderFile does.
void WriteFormHeader(const PrincipalFields& fields, const std::string& workFolder, FileCodeLibrary& codeLibrary);

// The part of a package's header the main window shows.
struct HeaderSummary {
    std::string applicantName;
    std::string applicantId;
    std::string formTitle;
};
HeaderSummary ReadHeaderSummary(const std::string& headerPath);

} // namespace frontend
