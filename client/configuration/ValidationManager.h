// Takes the form header out of a package, checks it and finds a package's protocol record.
#pragma once

#include "client/configuration/ConfigurationFile.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace client {

// The values of a form header, as LoadHeader reads them.
struct FormHeaderValues {
    std::string SystemCode;
    std::string SystemVersion;
    std::string SendingMedium;
    std::string UpdateDate;             // never later than the moment it was loaded
    std::string HostAddress;
    std::string HostName;
    std::string FormType;
    std::string FormName;
    std::string OriginCode;
    std::string FormVersion;
    std::string ApplicantType;
    std::string ApplicantId;
    std::string AgencyId;
    std::string ApplicantName;
    std::string FileName;
    std::string ControlCode;
    std::string OperatingSystem;
    std::string ComputerConfiguration;
};

// Works on files only and reports every failure by raising. The caller sets the package
// name, package path and header path before calling anything.
class TValidationManager {
public:
    // The work folder defaults to the program's own; ends in a separator.
    TValidationManager();
    explicit TValidationManager(std::string workFolder);
    ~TValidationManager();

    // Leaves the package's "header.cfg" at the header path.
    void ExtractHeaderFile();
    // Mode 1 checks every key and the origin code, mode 0 the origin code only, other
    // modes nothing. On true the header values are loaded. Removes the header file.
    bool ValidateHeader(std::uint8_t mode);
    // Reads every header value; always true.
    bool LoadHeader();
    // True when the package holds the protocol record and it now lies in the work folder;
    // false when the package was never sent.
    bool ExtractProtocolFile();
    // Reads the extracted record into elements 1 to 8 of the protocol data and deletes it.
    bool ReadProtocolFile(platform::Variant& protocolData);

    std::string PackageName;            // bare file name: input of the origin code
    std::string PackagePath;
    std::string HeaderPath;             // where the extracted header lies while it is checked
    FormHeaderValues Header;
    // The present moment, read when the header is loaded; a test pins it here.
    std::function<double()> Now;

private:
    std::string workFolder_;
    std::unique_ptr<TConfigurationFile> headerFile_;
};

} // namespace client
