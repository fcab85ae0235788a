// The thirteen operations of the MirrantClient library, as the C exports call them.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace client {

// Result-code operations. They report their failures in message windows as their codes say;
// exceptions other than the ones each operation handles leave to the caller.
std::uint8_t SendFile(const std::string& fileName, bool closeWhenDone);
std::uint8_t FileSent(const std::string& fileName);
std::uint8_t GetFile(const std::string& fileName, const platform::Variant& clientInfo);
std::uint8_t GetFormStatus(const std::string& formType, const std::string& formVersion,
                           std::uint8_t& status);

struct ConnectionInfo {
    std::string host;
    std::int32_t port = 0;
};
ConnectionInfo GetComLastConnectionInfo();

// Settings. The two taking variants never raise: a malformed argument leaves what was
// copied before the fault.
void DefineComServer(const std::string& host, std::int32_t port, bool fixed);
void DefineComCfgFile(const std::string& fileName);
void DefineComProtocolData(const platform::Variant& data);
void DefineComInstitutionName(const std::string& name);
void DefineComInstitutionLogo(const std::string& fileName);
void DefineComHelpFile(const std::string& fileName);
void DefineComReceiptFooter(const platform::Variant& lines);

void PrintComReceipt(const std::string& fileName);

} // namespace client
