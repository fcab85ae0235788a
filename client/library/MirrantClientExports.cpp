// The C exports of MirrantClient.so: argument conversion and the boundary no exception crosses.
#define MIRRANT_CLIENT_BUILDING
#include "client/MirrantClient.h"

#include "client/library/MirrantClientLibrary.h"
#include "client/library/ShortString.h"
#include "client/library/VariantBridge.h"

#include <cstdio>
#include <exception>

namespace {

using client::fromShortString;

// A failure caught at the boundary leaves only this line on the error output, tagged with the
// operation's name.
void logFailure(const char* operation, const char* what)
{
    std::fprintf(stderr, "MirrantClient: %s: %s\n", operation, what);
}

// Runs a code-returning operation; an exception nobody handled becomes result 25.
template <typename Operation>
unsigned char resultOf(const char* name, Operation&& operation) noexcept
{
    // Because the wrapper is noexcept, it must catch everything: a std::exception keeps its text,
    // anything else is logged as unknown, and both end in the unexpected-failure code.
    try {
        return operation();
    } catch (const std::exception& e) {
        logFailure(name, e.what());
    } catch (...) {
        logFailure(name, "unknown failure");
    }
    return MIRRANT_UNEXPECTED_FAILURE;
}

// Runs an operation without a result; an exception nobody handled is dropped.
template <typename Operation>
void swallowing(const char* name, Operation&& operation) noexcept
{
    // This is the same boundary as resultOf but for the void exports: the caller learns nothing of
    // a failure beyond the logged line.
    try {
        operation();
    } catch (const std::exception& e) {
        logFailure(name, e.what());
    } catch (...) {
        logFailure(name, "unknown failure");
    }
}

} // namespace

extern "C" {

MIRRANT_API unsigned char SendFile(const unsigned char* fileName, unsigned char closeWhenDone)
{
    // Any nonzero byte in closeWhenDone counts as true.
    return resultOf("SendFile", [&] { return client::SendFile(fromShortString(fileName), closeWhenDone != 0); });
}

MIRRANT_API unsigned char FileSent(const unsigned char* fileName)
{
    return resultOf("FileSent", [&] { return client::FileSent(fromShortString(fileName)); });
}

MIRRANT_API unsigned char GetFile(const unsigned char* fileName, const MirrantVariant* clientInfo)
{
    return resultOf("GetFile", [&] {
        return client::GetFile(fromShortString(fileName), client::fromMirrantVariant(clientInfo));
    });
}

MIRRANT_API unsigned char GetFormStatus(const unsigned char* formType, const unsigned char* formVersion,
                                        unsigned char* status)
{
    // status works both ways: its value is passed in and the answer is written back; a null status
    // sends 0 and the answer is dropped, while the result code is still returned.
    return resultOf("GetFormStatus", [&] {
        unsigned char answer = status ? *status : 0;
        const unsigned char result =
            client::GetFormStatus(fromShortString(formType), fromShortString(formVersion), answer);
        if (status)
            *status = answer;
        return result;
    });
}

MIRRANT_API void GetComLastConnectionInfo(unsigned char* host, int32_t maxLen, int32_t* port)
{
    swallowing("GetComLastConnectionInfo", [&] {
        const client::ConnectionInfo info = client::GetComLastConnectionInfo();
        // The low byte of maxLen bounds the text, within the 255 of any short string.
        if (host)
            client::toShortString(info.host, host, static_cast<unsigned char>(maxLen));
        if (port)
            *port = info.port;
    });
}

// As with closeWhenDone, any nonzero fixed byte means true.
MIRRANT_API void DefineComServer(const unsigned char* host, int32_t port, unsigned char fixed)
{
    swallowing("DefineComServer", [&] { client::DefineComServer(fromShortString(host), port, fixed != 0); });
}

MIRRANT_API void DefineComCfgFile(const unsigned char* fileName)
{
    swallowing("DefineComCfgFile", [&] { client::DefineComCfgFile(fromShortString(fileName)); });
}

MIRRANT_API void DefineComProtocolData(const MirrantVariant* data)
{
    // The variant arrives as a MirrantVariant pointer and is converted inside the wrapper, so a
    // conversion failure is logged and dropped like any other.
    swallowing("DefineComProtocolData", [&] { client::DefineComProtocolData(client::fromMirrantVariant(data)); });
}

MIRRANT_API void DefineComInstitutionName(const unsigned char* name)
{
    swallowing("DefineComInstitutionName", [&] { client::DefineComInstitutionName(fromShortString(name)); });
}

MIRRANT_API void DefineComInstitutionLogo(const unsigned char* fileName)
{
    swallowing("DefineComInstitutionLogo", [&] { client::DefineComInstitutionLogo(fromShortString(fileName)); });
}

MIRRANT_API void DefineComHelpFile(const unsigned char* fileName)
{
    swallowing("DefineComHelpFile", [&] { client::DefineComHelpFile(fromShortString(fileName)); });
}

MIRRANT_API void DefineComReceiptFooter(const MirrantVariant* lines)
{
    swallowing("DefineComReceiptFooter", [&] { client::DefineComReceiptFooter(client::fromMirrantVariant(lines)); });
}

MIRRANT_API void PrintComReceipt(const unsigned char* fileName)
{
    // No result reaches the caller, so a receipt that failed to print shows only in the logged
    // line and in whatever messages the library displays.
    swallowing("PrintComReceipt", [&] { client::PrintComReceipt(fromShortString(fileName)); });
}

} // extern "C"
