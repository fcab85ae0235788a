// Opening a transfer with a reception server: accept check, control packet, status, failover.
#include "client/transport/ConnectionNegotiation.h"

#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"
#include "client/transport/TransportErrors.h"

namespace client {

namespace {

// The connect code a server status gives; -1 keeps the code as it is.
int connectCodeOfStatus(std::int32_t status)
{
    // Status 2 becomes code 3 and 10 becomes 13. A status absent from the list, such as 0, 3 or 4,
    // gives -1 and leaves the result's code alone.
    switch (status) {
    case 5: case 6: case 9: return 0;
    case 1: return 4;
    case 2: return 3;
    case 7: case 8: return 6;
    case 10: return 13;
    case 11: return 14;
    case 12: return 15;
    default: return -1;
    }
}

void notify(const std::function<void(NegotiationStep)>& onStep, NegotiationStep step)
{
    if (onStep)
        onStep(step);
}

} // namespace

NegotiationResult NegotiateConnection(TSocketConnection& connection, const TransferDescription& transfer,
                                      platform::Variant& blockSize, const std::function<void(NegotiationStep)>& onStep)
{
    NegotiationResult result;
    try {
        // Each pass opens the connection anew and talks to whatever server it now reaches. The
        // pass either returns, or disables that server and goes round again.
        for (;;) {
            connection.Open();
            MirrantServer server(connection.AppServer());
            // The false travels to the server as Busy's value, and the reply overwrites it.
            platform::Variant busyAnswer(false);
            const bool accepting = server.AcceptingConnections(busyAnswer);
            const bool busy = busyAnswer.toBool();
            bool negotiated = false;
            if (accepting && !busy) {
                // A refused control packet is not fatal here: negotiated stays false and the
                // server is treated like one that failed.
                try {
                    server.SendControlPacket(BuildControlPacket(transfer.formType, transfer.formVersion,
                                                                transfer.fileName, transfer.fileSize,
                                                                transfer.operation, transfer.localAddress));
                    negotiated = true;
                } catch (const ETransportError&) {
                }
            }
            if (negotiated) {
                notify(onStep, NegotiationStep::CheckingServices);
                // blockSize is filled from the server's reply to this call.
                const int code = connectCodeOfStatus(server.CheckServerStatus(blockSize));
                if (code == 0) {
                    result.connectCode = 0;
                    result.lastHost = !connection.Address().empty() ? connection.Address() : connection.Host();
                    result.lastPort = connection.Port();
                    return result;
                }
                // A failing status is kept while failover goes on: with status 2 from one server
                // and then an unlisted status from the next, the code stays 3 for the final
                // result.
                if (code > 0)
                    result.connectCode = static_cast<std::uint8_t>(code);
                notify(onStep, NegotiationStep::ServicesChecked);
            }
            TSimpleObjectBroker* broker = connection.ObjectBroker;
            // With no broker, or only one server in its list, there is nowhere to fail over to.
            if (broker != nullptr && broker->Servers.items.size() > 1) {
                // Both the address and the host name are disabled, since broker items are matched
                // by computer name, which may be either.
                if (!connection.Address().empty())
                    DisableBrokerServer(*broker, connection.Address());
                if (!connection.Host().empty())
                    DisableBrokerServer(*broker, connection.Host());
                connection.Close();
                continue;
            }
            // These override a code recorded from a status, but only on the final pass without
            // failover. A server that is accepting and not busy, whose packet went through but
            // whose status failed, keeps that status's code.
            if (busy)
                result.connectCode = 12;
            else if (!accepting)
                result.connectCode = 1;
            else if (!negotiated)
                result.connectCode = 8;
            return result;
        }
    } catch (const ETransportError&) {
        // A code already recorded, such as 3 from an earlier server's status, survives a later
        // transport failure.
        if (result.connectCode == 0)
            result.connectCode = 8;
        return result;
    } catch (const platform::VariantError&) {
        if (result.connectCode == 0)
            result.connectCode = 8;
        return result;
    }
}

} // namespace client
