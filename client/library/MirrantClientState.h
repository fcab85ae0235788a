// Process-global settings of the MirrantClient library, shared by its exported operations.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace client {

class TfMirrantClient;

// Element numbers of the protocol data (array 1..14) that the library itself reads or writes.
enum ProtocolDataIndex : int {
    pdFileName = 1,
    pdServerAddress = 2,
    pdProtocolNumber = 3,
    pdTransmissionEnd = 4,
    pdFormName = 5,
    pdFormVersion = 6,
    pdApplicantId = 7,
    pdApplicantName = 8,
    pdFormMessage = 14,
};
inline constexpr int ProtocolDataCount = 14;
inline constexpr int ReceiptFooterCount = 12;

struct LibraryState {
    std::string comServerHost;
    std::int32_t comServerPort = 0;
    bool comServerFixed = false;
    std::string comCfgFile;
    std::string institutionName;
    std::string institutionLogo;
    std::string clientHelpFile;
    platform::Variant protocolData;   // array 1..14 of variants
    platform::Variant receiptFooter;  // array 1..12 of variants
    std::string lastConnectionHost;
    std::int32_t lastConnectionPort = 0;
    bool fileSentAsked = false;
    bool fileHasProtocol = false;
    TfMirrantClient* fMirrantClient = nullptr; // the open transfer window, not owned
};

// The one state of the process, set to its defaults on first use.
LibraryState& libraryState();

// Puts every setting back to its start value and creates the configuration folder
// when it is missing (a failure there is not reported).
void InitializeLibraryState(LibraryState& state);

// The agency's own receipt footer lines, 1..12.
void SetDefaultReceiptFooter(platform::Variant& footer);

// Whether the name is that of an existing file (a folder is none).
bool fileExists(const std::string& name);

// Whether a server can be reached: an explicit host and port, or else a server list file.
bool ConnectionDataUsable(const LibraryState& state);

} // namespace client
