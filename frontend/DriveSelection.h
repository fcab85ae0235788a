// Choosing a drive: finding the form file or package on it, identifying it and computing its code.
#pragma once

#include "frontend/FileCodeLibrary.h"
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/PrincipalFields.h"
#include "frontend/SelectionView.h"

#include <string>

namespace frontend {

// Where the program keeps its pieces: both end in "/".
struct BrevaneFolders {
    std::string exeFolder;
    std::string workFolder;
};

class DriveSelection {
public:
    DriveSelection(PrincipalFields& fields, SelectionView& view, BrevaneFolders folders,
                   const MirrantClientExports& client, FileCodeLibrary& codeLibrary);

    // cbxDriveChange: `item` is the chosen drive item ("A: "), empty for the empty item.
    void DriveChanged(const std::string& item);

    // Count of entries on the drive's root: 0, 1, 2 (a form file beside its package) or
    // 3 (anything more). Sets FormPath and, for one entry, PackagePath.
    int FindFormFile(char letter);
    // Reads the applicant and form from the header of the package at FormPath.
    void ReadHeaderFile();
    // Identifies and verifies the raw form file at FormPath through Tirn1.
    bool ValidateFormFile();

private:
    void selectDrive(const std::string& item);
    bool takePackage();
    bool takeRawFile();
    void offerPage(const std::string& question, const char* pageWords, const char* url);
    void reset();

    PrincipalFields& fields_;
    SelectionView& view_;
    BrevaneFolders folders_;
    const MirrantClientExports& client_;
    FileCodeLibrary& codeLibrary_;
    bool endingApplication_ = false;
};

} // namespace frontend
