// The local host's name and IPv4 address.
#include "platform/Host.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <sstream>
#include <strings.h>
#include <unistd.h>

namespace platform {

namespace {

// Any address that begins with "127." counts as loopback; rfind from position 0 can only match at
// the start, so it is a prefix test.
bool isLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0;
}

bool isIPv4(const std::string& text)
{
    in_addr parsed {};
    // inet_pton returns 1 only for dotted-quad IPv4 text, so a line whose first field is an IPv6
    // address or a name is skipped.
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// Checked before the fields are split: a NUL would pass the address check, which reads
// only up to it, and come back inside the address.
bool isTextLine(const std::string& line)
{
    // Only a final carriage return is exempt, so a CRLF line passes, while a carriage return
    // anywhere else makes the whole line rejected.
    const std::size_t end = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::string hostsFileAddress(const std::string& hostsFile, const std::string& name)
{
    std::ifstream in(hostsFile);
    std::string line, found;
    while (std::getline(in, line)) {
        if (!isTextLine(line))
            continue;
        // Everything from the first '#' onwards is a comment, so a line that is all comment leaves
        // no address field.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string address, alias;
        if (!(fields >> address) || !isIPv4(address))
            continue;
        while (fields >> alias)
            if (strcasecmp(alias.c_str(), name.c_str()) == 0)
                found = address;
    }
    return found;
}

namespace {

std::string firstInterfaceAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    std::string found;
    // The walk stops at the first IPv4 entry that is not loopback; entries without an address are
    // passed over.
    for (ifaddrs* item = list; item && found.empty(); item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) && !isLoopback(text))
            found = text;
    }
    freeifaddrs(list);
    return found;
}

} // namespace

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the string if
    // the name is cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        throw HostError(std::string("Erro ao obter o nome do computador: ") + std::strerror(errno));
    return name;
}

std::string localIPv4Address(const std::string& hostsFile)
{
    std::string resolved;
    try {
        // When the host name cannot be read the result is empty at once, without trying the
        // interfaces.
        resolved = hostsFileAddress(hostsFile, hostName());
    } catch (const HostError&) {
        return {};
    }
    if (!resolved.empty() && !isLoopback(resolved))
        return resolved;
    const std::string interfaceAddress = firstInterfaceAddress();
    // This is reached when the hosts file gave nothing or a loopback address. An interface address
    // wins; without one, the loopback address or empty text is returned.
    return interfaceAddress.empty() ? resolved : interfaceAddress;
}

} // namespace platform
