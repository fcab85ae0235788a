// The send and receipt buttons: packing the form, sending it, copying it back, the receipt.
#pragma once

#include "frontend/DriveSelection.h"
#include "frontend/FileCodeLibrary.h"
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/PrincipalFields.h"
#include "frontend/SelectionView.h"
#include "frontend/SendingView.h"

#include <string>

namespace frontend {

class PackageSending {
public:
    // The port every reception server listens on.
    static constexpr int kReceptionPort = 2001;
    // Where a sent package whose copy to the diskette failed is kept, inside the work folder.
    static constexpr const char* kKeptFolder = "Enviados/";

    PackageSending(PrincipalFields& fields, SelectionView& view, SendingView& sending, BrevaneFolders folders,
                   const MirrantClientDynamicInclude& client, FileCodeLibrary& codeLibrary,
                   std::string receptionHost);

    void btnEnviarClick();
    void btnReciboClick();

    // Writes the header and packs it with the form file into PackagePath.
    bool PackFormFile();
    // Sends PackagePath and copies a package built here back to the diskette.
    bool SendPackage();
    // Copies PackagePath to the diskette's root; false, after showing why, when it fails.
    bool CopyPackageToDisk();

private:
    void sendForm();
    bool reportSendResult(unsigned result);
    void keepSentPackage();
    void emptyWorkFolder();
    void reset();
    std::string onDiskette(const std::string& path) const;

    PrincipalFields& fields_;
    SelectionView& view_;
    SendingView& sending_;
    BrevaneFolders folders_;
    const MirrantClientDynamicInclude& client_;
    FileCodeLibrary& codeLibrary_;
    std::string receptionHost_;
    std::string keptPath_;
    bool packageKept_ = false;
};

} // namespace frontend
