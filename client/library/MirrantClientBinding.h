// The thirteen exports of MirrantClient.so as a host binds them by name at run time.
#pragma once

#include "client/MirrantClient.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace client {

// One slot per export, typed from the library's public header.
struct MirrantClientExports {
    decltype(&::SendFile) SendFile = nullptr;
    decltype(&::FileSent) FileSent = nullptr;
    decltype(&::GetFile) GetFile = nullptr;
    decltype(&::GetFormStatus) GetFormStatus = nullptr;
    decltype(&::GetComLastConnectionInfo) GetComLastConnectionInfo = nullptr;
    decltype(&::DefineComServer) DefineComServer = nullptr;
    decltype(&::DefineComCfgFile) DefineComCfgFile = nullptr;
    decltype(&::DefineComProtocolData) DefineComProtocolData = nullptr;
    decltype(&::DefineComInstitutionName) DefineComInstitutionName = nullptr;
    decltype(&::DefineComInstitutionLogo) DefineComInstitutionLogo = nullptr;
    decltype(&::DefineComHelpFile) DefineComHelpFile = nullptr;
    decltype(&::DefineComReceiptFooter) DefineComReceiptFooter = nullptr;
    decltype(&::PrintComReceipt) PrintComReceipt = nullptr;
};

// The export names in binding order, which is also the order of the library's ordinals 1 to 13.
inline constexpr std::array<const char*, 13> MirrantClientExportNames = {
    "SendFile", "FileSent", "GetFile", "GetFormStatus", "GetComLastConnectionInfo", "DefineComServer",
    "DefineComCfgFile", "DefineComProtocolData", "DefineComInstitutionName", "DefineComInstitutionLogo",
    "DefineComHelpFile", "DefineComReceiptFooter", "PrintComReceipt"};

// Binds the exports one by one in binding order through `lookup` (name -> address, as dlsym);
// false at the first name the library lacks, whose slot is left empty with those after it.
template <typename Lookup>
bool BindMirrantClientExports(MirrantClientExports& e, Lookup lookup)
{
    std::size_t next = 0;
    auto bindNext = [&](auto& slot) {
        void* address = lookup(MirrantClientExportNames[next++]);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(address);
        return address != nullptr;
    };
    return bindNext(e.SendFile) && bindNext(e.FileSent) && bindNext(e.GetFile) && bindNext(e.GetFormStatus)
        && bindNext(e.GetComLastConnectionInfo) && bindNext(e.DefineComServer) && bindNext(e.DefineComCfgFile)
        && bindNext(e.DefineComProtocolData) && bindNext(e.DefineComInstitutionName)
        && bindNext(e.DefineComInstitutionLogo) && bindNext(e.DefineComHelpFile)
        && bindNext(e.DefineComReceiptFooter) && bindNext(e.PrintComReceipt);
}

} // namespace client
