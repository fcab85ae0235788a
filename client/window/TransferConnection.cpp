// The transfer window's link to a reception server: server list, negotiation, replication.
#include "client/window/TransferConnection.h"

#include "client/errors/Exceptions.h"
#include "client/library/MirrantClientMessages.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/ServerList.h"
#include "client/transport/TransportErrors.h"
#include "foundation/GeneralUtilities.h"
#include "platform/Files.h"

namespace client {

namespace {

// Each text is filled through messages::fill, and its %s takes the institution name or OfServices.
constexpr const char* Connecting = "Conectando com o computador d%s. Aguarde...";
constexpr const char* CheckingAvailability = "Verificando disponibilidade %s. Aguarde...";
constexpr const char* OfServices = "de serviços";
constexpr const char* ConnectingFailed = "Erro ao conectar com o computador d%s.";
constexpr const char* UpdatingConfiguration = "Atualizando arquivo de configuração. Aguarde...";

// Windows 98 and NT carry their own sockets; elsewhere the installed version must be 2.0 or later.
bool networkSupportPresent()
{
    const int kind = foundation::GetOSVersionText().kind;
    return kind == 2 || kind == 3 || foundation::GetWinsockRegistryVersion() >= "2.0";
}

} // namespace

TransferConnection::TransferConnection(LibraryState& state, ConnectionHooks hooks)
    : state_(state), hooks_(std::move(hooks))
{
    // Set on the broker before any server list is loaded into it.
    obkReceptionServers.LoadBalanced = true;
}

// Every status update also runs processMessages, so the window repaints during the blocking
// negotiation.
void TransferConnection::status(const std::string& text) const
{
    if (hooks_.status)
        hooks_.status(text);
    if (hooks_.processMessages)
        hooks_.processMessages();
}

bool TransferConnection::LoadServerList()
{
    // Reset first, so that a failed load leaves false.
    HasServerList = false;
    try {
        // Only EGeneralError is absorbed here. Other exceptions reach Connect, which answers
        // ccServerListFailed.
        configurationManager_.LoadClientConfiguration(state_.comCfgFile);
    } catch (const EGeneralError&) {
        // A missing or unreadable file leaves the explicit server to use.
    }
    HasServerList = !configurationManager_.ClientConfiguration().isNull();
    return HasServerList;
}

void TransferConnection::PrepareServerList()
{
    obkReceptionServers.Servers.items.clear();
    // A fixed server or an absent list uses the explicit host and port, and detaching the broker
    // keeps the connection to that one server. This relies on Connect having created connection_.
    if (!state_.comServerFixed && LoadServerList()) {
        obkReceptionServers.Servers = ServerList::fromVariant(configurationManager_.ClientConfiguration());
        return;
    }
    SetConnectionServer(*connection_, state_.comServerHost, state_.comServerPort);
    connection_->ObjectBroker = nullptr;
}

std::uint8_t TransferConnection::Connect(const TransferDescription& transfer)
{
    if (!connection_) {
        connection_ = std::make_unique<TSocketConnection>();
        connection_->ObjectBroker = &obkReceptionServers;
        connection_->Timeouts = Timeouts;
    } else if (connection_->Connected()) {
        return 0;
    }
    status(messages::fill(Connecting, {state_.institutionName}));
    // The network check and the list preparation run only until one attempt gets past them.
    // Returning early skips the reset below, so the next Connect checks again.
    if (firstAttempt_) {
        if (!networkSupportPresent())
            return ccNoNetworkSupport;
        try {
            PrepareServerList();
        } catch (const std::exception&) {
            return ccServerListFailed;
        }
    }
    firstAttempt_ = false;
    // Cleared before negotiating, so a failed attempt leaves no host from an earlier one.
    state_.lastConnectionHost.clear();
    state_.lastConnectionPort = 0;
    const NegotiationResult result = NegotiateConnection(*connection_, transfer, BlockSize, [this](NegotiationStep step) {
        // The checking-services step shows its message, and any other step clears the line.
        status(step == NegotiationStep::CheckingServices ? messages::fill(CheckingAvailability, {OfServices}) : "");
    });
    if (result.connectCode == 0) {
        state_.lastConnectionHost = result.lastHost;
        state_.lastConnectionPort = result.lastPort;
    } else if (!connection_->Connected()) {
        status(messages::fill(ConnectingFailed, {state_.institutionName}));
    }
    return result.connectCode;
}

void TransferConnection::ReplicateConfiguration()
{
    status(UpdatingConfiguration);
    platform::Variant list;
    // A false answer leaves the current list and the file untouched.
    if (!Server().ReplicateClientCfgFile(list))
        return;
    ServerList servers = ServerList::fromVariant(list);
    // The step bar goes to 1 of 2 once the list arrives, to 2 after saving, and back to 0.
    if (hooks_.step)
        hooks_.step(2, 1);
    obkReceptionServers.Servers = std::move(servers);
    try {
        // The read-only flag is cleared first so that the save can overwrite the file.
        platform::setReadOnly(state_.comCfgFile, false);
        configurationManager_.SaveClientConfiguration(state_.comCfgFile, obkReceptionServers.Servers.toVariant());
    } catch (const EGeneralError&) {
        // The new list still serves this window.
    }
    if (hooks_.step) {
        hooks_.step(2, 2);
        hooks_.step(2, 0);
    }
    status("");
}

bool TransferConnection::Disconnect()
{
    // Returns false when nothing is open.
    if (!connection_)
        return false;
    connection_->Close();
    // Resetting makes the next Connect build a fresh connection, while firstAttempt_ stays false.
    connection_.reset();
    return true;
}

MirrantServer TransferConnection::Server()
{
    // ReplicateConfiguration and the block loops reach the server only through here, so they throw
    // EConnectionError when there is no connection.
    if (!connection_)
        throw EConnectionError("Sem conexão com o servidor");
    return MirrantServer(connection_->AppServer());
}

} // namespace client
