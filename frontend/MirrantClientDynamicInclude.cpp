// MirrantClient.so bound by name, in the order of its export ordinals; the first missing name stops it.
#include "frontend/MirrantClientDynamicInclude.h"

#include "foundation/GeneralUtilities.h"
#include "frontend/ExportBinding.h"
#include "frontend/LibraryMessages.h"

namespace frontend {

MirrantClientDynamicInclude::MirrantClientDynamicInclude(std::string exeFolder)
    : exeFolder_(std::move(exeFolder))
{
    LoadMirrantClientLibrary();
}

MirrantClientDynamicInclude::~MirrantClientDynamicInclude()
{
    foundation::FreeLibraryHandle(handle_);
}

void MirrantClientDynamicInclude::LoadMirrantClientLibrary()
{
    if (!foundation::LoadLibraryIfExists(exeFolder_ + kLibraryFile, handle_))
        loaded_ = false;
    else if (!BindMirrantClientExports())
        complete_ = false;
}

bool MirrantClientDynamicInclude::BindMirrantClientExports()
{
    auto& e = exports_;
    return bindExport(handle_, e.SendFile, "SendFile")
        && bindExport(handle_, e.FileSent, "FileSent")
        && bindExport(handle_, e.GetFile, "GetFile")
        && bindExport(handle_, e.GetFormStatus, "GetFormStatus")
        && bindExport(handle_, e.GetComLastConnectionInfo, "GetComLastConnectionInfo")
        && bindExport(handle_, e.DefineComServer, "DefineComServer")
        && bindExport(handle_, e.DefineComCfgFile, "DefineComCfgFile")
        && bindExport(handle_, e.DefineComProtocolData, "DefineComProtocolData")
        && bindExport(handle_, e.DefineComInstitutionName, "DefineComInstitutionName")
        && bindExport(handle_, e.DefineComInstitutionLogo, "DefineComInstitutionLogo")
        && bindExport(handle_, e.DefineComHelpFile, "DefineComHelpFile")
        && bindExport(handle_, e.DefineComReceiptFooter, "DefineComReceiptFooter")
        && bindExport(handle_, e.PrintComReceipt, "PrintComReceipt");
}

std::optional<std::string> MirrantClientDynamicInclude::CheckMirrantClientLibrary() const
{
    if (!loaded_)
        return clientLibraryMissingMessage(exeFolder_);
    if (!complete_)
        return clientLibraryOutdatedMessage();
    return std::nullopt;
}

} // namespace frontend
