// The small routines of the transfer roads around a connection: target, failover, control packet.
#include "client/transport/ConnectionRoutines.h"

namespace client {

void SetConnectionServer(TSocketConnection& connection, const std::string& host, std::int32_t port)
{
    if (!host.empty()) {
        const char first = host.front();
        if (first >= '0' && first <= '9')
            connection.SetAddress(host);
        else if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
            connection.SetHost(host);
    }
    connection.SetPort(port);
}

void DisableBrokerServer(TSimpleObjectBroker& broker, const std::string& name)
{
    // Every matching item is disabled, duplicates included. None is removed, so the list's size
    // stays the same.
    for (ServerItem& item : broker.Servers.items) {
        if (item.ComputerName == name)
            item.Enabled = false;
    }
}

platform::Variant BuildControlPacket(const std::string& formType, const std::string& formVersion,
                                     const std::string& fileName, double fileSize, std::int32_t operation,
                                     const std::string& clientAddress)
{
    // The element positions make the packet's layout: 1 form type, 2 form version, 3 file name, 4
    // file size, 5 operation, 6 client address.
    platform::Variant packet = platform::Variant::array(1, 6, platform::varVariant);
    packet.put(1, platform::Variant(formType));
    packet.put(2, platform::Variant(formVersion));
    packet.put(3, platform::Variant(fileName));
    packet.put(4, platform::Variant(fileSize));
    packet.put(5, platform::Variant(operation));
    packet.put(6, platform::Variant(clientAddress));
    return packet;
}

} // namespace client
