// A stand-in MirrantClient.so for the front-end's tests: results scripted, calls logged.
//
// FAKE_MIRRANT_RESULTS="FileSent=3;SendFile=0" scripts the result of each call (0 when
// unscripted); FAKE_MIRRANT_LOG names a file that gets one line per call: the export's
// name and its first short-string argument. Built once whole and once without
// PrintComReceipt (FAKE_MIRRANT_WITHOUT_LAST) for the incomplete-library cases.
#define MIRRANT_CLIENT_BUILDING
#include "client/MirrantClient.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The first byte holds the length and the characters follow with no terminator; for example, bytes
// {3,'a','b','c'} give "abc". A null pointer gives an empty string.
std::string shortString(const unsigned char* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

unsigned char called(const char* name, const unsigned char* argument)
{
    // A new stream is opened in append mode on each call, so the lines of earlier calls stay and
    // each call adds one line.
    if (const char* log = std::getenv("FAKE_MIRRANT_LOG"))
        std::ofstream(log, std::ios::app) << name << ' ' << shortString(argument) << '\n';
    const char* script = std::getenv("FAKE_MIRRANT_RESULTS");
    if (!script)
        return 0;
    // A leading ';' on both the script and the key makes a key match only at the start of an
    // entry. With "FileSent=3;SendFile=0", the text ";SendFile=" is found and atoi reads "0",
    // stopping at the next ';' or the end.
    const std::string entries = std::string(";") + script;
    const std::string wanted = std::string(";") + name + "=";
    const auto at = entries.find(wanted);
    return at == std::string::npos
        ? 0
        : static_cast<unsigned char>(std::atoi(entries.c_str() + at + wanted.size()));
}

} // namespace

extern "C" {

MIRRANT_API unsigned char SendFile(const unsigned char* fileName, unsigned char)
{
    return called("SendFile", fileName);
}
MIRRANT_API unsigned char FileSent(const unsigned char* fileName)
{
    return called("FileSent", fileName);
}
MIRRANT_API unsigned char GetFile(const unsigned char* fileName, const MirrantVariant*)
{
    return called("GetFile", fileName);
}
MIRRANT_API unsigned char GetFormStatus(const unsigned char* formType, const unsigned char*,
                                        unsigned char*)
{
    return called("GetFormStatus", formType);
}
MIRRANT_API void GetComLastConnectionInfo(unsigned char* host, int32_t, int32_t* port)
{
    // This export takes no short-string argument, so its log line carries an empty one.
    called("GetComLastConnectionInfo", nullptr);
    // An empty short string and port 0 give the caller defined values to read.
    host[0] = 0;
    *port = 0;
}
MIRRANT_API void DefineComServer(const unsigned char* host, int32_t, unsigned char)
{
    called("DefineComServer", host);
}
MIRRANT_API void DefineComCfgFile(const unsigned char* fileName)
{
    called("DefineComCfgFile", fileName);
}
MIRRANT_API void DefineComProtocolData(const MirrantVariant*)
{
    called("DefineComProtocolData", nullptr);
}
MIRRANT_API void DefineComInstitutionName(const unsigned char* name)
{
    called("DefineComInstitutionName", name);
}
MIRRANT_API void DefineComInstitutionLogo(const unsigned char* fileName)
{
    called("DefineComInstitutionLogo", fileName);
}
MIRRANT_API void DefineComHelpFile(const unsigned char* fileName)
{
    called("DefineComHelpFile", fileName);
}
MIRRANT_API void DefineComReceiptFooter(const MirrantVariant*)
{
    called("DefineComReceiptFooter", nullptr);
}
#ifndef FAKE_MIRRANT_WITHOUT_LAST
MIRRANT_API void PrintComReceipt(const unsigned char* fileName)
{
    called("PrintComReceipt", fileName);
}
#endif

} // extern "C"
