// The thirteen exports of MirrantClient.so bound by name, as a host program binds them.
#pragma once

#include "client/MirrantClient.h"

#include "TestFolder.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace mirranttest {

// One member per export, each typed from its declaration in MirrantClient.h so that a call through
// it is checked against that signature. Every member stays null until bind succeeds.
struct Exports {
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

// The order matters: bind stores the address found for the name at index i into the member it
// casts at that same index, so a name moved here must move in bind too.
inline const std::vector<std::string> ExportNames = {
    "SendFile", "FileSent", "GetFile", "GetFormStatus", "GetComLastConnectionInfo", "DefineComServer",
    "DefineComCfgFile", "DefineComProtocolData", "DefineComInstitutionName", "DefineComInstitutionLogo",
    "DefineComHelpFile", "DefineComReceiptFooter", "PrintComReceipt"};

// The built library, beside the other programs of the build.
inline std::string libraryPath()
{
    // With TIRN_BIN_DIR unset, the library is looked for as ./MirrantClient.so in the working
    // folder.
    const char* bin = std::getenv("TIRN_BIN_DIR");
    return std::string(bin ? bin : ".") + "/MirrantClient.so";
}

// Binds every export with the lookup given (a dlsym-like function); false when one is missing.
template <typename Lookup>
bool bind(Exports& e, Lookup lookup)
{
    // Every name is looked up before any member is assigned, so a failed bind leaves the Exports
    // as they were. The array is sized for the thirteen names of ExportNames.
    void* found[13];
    for (std::size_t i = 0; i < ExportNames.size(); ++i)
        if (!(found[i] = lookup(ExportNames[i])))
            return false;
    e.SendFile = reinterpret_cast<decltype(e.SendFile)>(found[0]);
    e.FileSent = reinterpret_cast<decltype(e.FileSent)>(found[1]);
    e.GetFile = reinterpret_cast<decltype(e.GetFile)>(found[2]);
    e.GetFormStatus = reinterpret_cast<decltype(e.GetFormStatus)>(found[3]);
    e.GetComLastConnectionInfo = reinterpret_cast<decltype(e.GetComLastConnectionInfo)>(found[4]);
    e.DefineComServer = reinterpret_cast<decltype(e.DefineComServer)>(found[5]);
    e.DefineComCfgFile = reinterpret_cast<decltype(e.DefineComCfgFile)>(found[6]);
    e.DefineComProtocolData = reinterpret_cast<decltype(e.DefineComProtocolData)>(found[7]);
    e.DefineComInstitutionName = reinterpret_cast<decltype(e.DefineComInstitutionName)>(found[8]);
    e.DefineComInstitutionLogo = reinterpret_cast<decltype(e.DefineComInstitutionLogo)>(found[9]);
    e.DefineComHelpFile = reinterpret_cast<decltype(e.DefineComHelpFile)>(found[10]);
    e.DefineComReceiptFooter = reinterpret_cast<decltype(e.DefineComReceiptFooter)>(found[11]);
    e.PrintComReceipt = reinterpret_cast<decltype(e.PrintComReceipt)>(found[12]);
    return true;
}

// A short string built by hand: length byte, then the bytes.
struct Short {
    unsigned char bytes[256] = {};
    explicit Short(const std::string& text)
    {
        // For text shorter than 256 bytes, "abc" gives the bytes 3, 'a', 'b', 'c', and the rest
        // stay zero.
        bytes[0] = static_cast<unsigned char>(text.size());
        for (std::size_t i = 0; i < text.size() && i < 255; ++i)
            bytes[i + 1] = static_cast<unsigned char>(text[i]);
    }
    // Lets a Short be passed where the exports take a length-prefixed string pointer. The pointer
    // is valid only while the Short lives, which for a temporary is until the end of the full call
    // expression.
    operator const unsigned char*() const { return bytes; }
};

inline MirrantVariant textVariant(const char* text)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_TEXT;
    // The variant keeps the pointer itself, so the text must outlive every use of v.
    v.value.text = text;
    return v;
}

inline MirrantVariant arrayVariant(int low, const std::vector<MirrantVariant>& items)
{
    MirrantVariant v{};
    v.type = MIRRANT_VT_ARRAY | MIRRANT_VT_VARIANT;
    // Bounds are inclusive: low 1 with three items gives 1..3, and no items give an upper bound of
    // low - 1. The variant points into the vector's storage, so the vector must stay alive and
    // unresized while v is used.
    v.value.array = {low, low + static_cast<int>(items.size()) - 1, items.data()};
    return v;
}

// A test of the loaded library: every export bound once per test program, and for each test
// no server and no server list unless the test sets one.
class LoadedLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so the library is loaded and bound once for the whole suite and shared by every
        // test; a failed ASSERT here stops the suite's setup.
        library = platform::loadLibrary(libraryPath());
        ASSERT_NE(library, nullptr) << libraryPath();
        ASSERT_TRUE(bind(mc, [](const std::string& name) { return platform::procedureAddress(library, name); }));
    }

    void SetUp() override
    {
        // Runs before every test: an empty server name with port zero clears any server an earlier
        // test set, since mc is shared by the whole suite.
        mc.DefineComServer(Short(""), 0, 0);
        // The config file lies in this test's own folder, new for each test object, so no server
        // list carries over from another test.
        mc.DefineComCfgFile(Short((folder.path() / "ravlink-Tirn.cfg").string()));
    }

    static inline platform::LibraryHandle library = nullptr;
    static inline Exports mc;
    testsupport::TestFolder folder;
};

} // namespace mirranttest
