// What the main window knows about the form file chosen on the diskette.
#pragma once

#include <string>

namespace frontend {

struct PrincipalFields {
    std::string DriveLetter;
    std::string FormPath;     // the file found on the drive (raw form file or package)
    std::string PackagePath;  // in the work folder while building, on the drive once sent
    std::string FileCode;     // code of FormPath computed at selection
    std::string ApplicantName;
    std::string ApplicantId;
    std::string FormTitle;    // form name + " (" + form version + ")"
    std::string FormVersion;
    std::string RequestType;
    bool FormIsPackage = false;
    bool ReportInvalidFile = false;
    bool DownloadPending = false;
};

} // namespace frontend
