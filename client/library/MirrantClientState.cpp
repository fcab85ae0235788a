// Process-global settings of the MirrantClient library and their start values.
#include "client/library/MirrantClientState.h"

#include "client/library/ShortString.h"
#include "foundation/GeneralUtilities.h"

#include <array>
#include <filesystem>

namespace client {

namespace {

// The agency's own lines, printed as four rows of three columns.
constexpr std::array<const char*, ReceiptFooterCount> DefaultFooter = {
    "Ministério da Ciência e Tecnologia",
    "Tirn - Agência Nacional de Fomento",
    "www.tirn.gov.br",
    "",
    "à Pesquisa e ao Desenvolvimento",
    "e-mail: atendimento@tirn.gov.br",
    "",
    "",
    "Telefone (61) 3210-4000",
    "",
    "",
    "Fax (61) 3210-4001",
};

} // namespace

bool fileExists(const std::string& name)
{
    // The error_code overload stops a bad path from throwing and reads it as false, as an empty
    // name and a folder do.
    std::error_code ignored;
    return !name.empty() && std::filesystem::is_regular_file(name, ignored);
}

LibraryState& libraryState()
{
    // A function-local static: the lambda and its folder creation run once, on the first call from
    // any thread, and later calls share the result.
    static LibraryState state = [] {
        LibraryState fresh;
        InitializeLibraryState(fresh);
        return fresh;
    }();
    return state;
}

void InitializeLibraryState(LibraryState& state)
{
    foundation::InitializeWorkFolders();
    std::error_code ignored;
    std::filesystem::create_directory(foundation::ConfigFolder(), ignored);

    // Bounds 1..14 and 1..12 let the 1-based ProtocolDataIndex values and footer line numbers
    // index these arrays directly.
    state.protocolData = platform::Variant::array(1, ProtocolDataCount, platform::varVariant);
    state.receiptFooter = platform::Variant::array(1, ReceiptFooterCount, platform::varVariant);
    SetDefaultReceiptFooter(state.receiptFooter);

    state.institutionName = "o Tirn";
    state.institutionLogo.clear();
    state.clientHelpFile = foundation::ExeFolder() + "MirrantClient.html";
    state.fileSentAsked = false;
    state.fileHasProtocol = false;
    // Cut to ShortStringMax bytes so the name fits one short string.
    state.comCfgFile = cutUtf8(foundation::ConfigFolder() + "ravlink-Tirn.cfg", ShortStringMax);
    state.comServerHost.clear();
    state.comServerPort = 0;
    state.comServerFixed = false;
    state.lastConnectionHost.clear();
    state.lastConnectionPort = 0;
    state.fMirrantClient = nullptr;
}

void SetDefaultReceiptFooter(platform::Variant& footer)
{
    for (int line = 1; line <= ReceiptFooterCount; ++line)
        footer.put(line, platform::Variant(DefaultFooter[static_cast<std::size_t>(line - 1)]));
}

bool ConnectionDataUsable(const LibraryState& state)
{
    if (!state.comServerHost.empty() && state.comServerPort >= 1)
        return true;
    return fileExists(state.comCfgFile);
}

} // namespace client
