// The local host's name and IPv4 address.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The host name cannot be read.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local host name; HostError when the system refuses it.
std::string hostName();

// The last IPv4 address the hosts file lists for the name (any case); empty when none.
// A line holding a byte that is no text (a NUL, a control character other than a tab or
// the carriage return of a CRLF line) is malformed and left out.
std::string hostsFileAddress(const std::string& hostsFile, const std::string& name);

// The host name's IPv4 address as the hosts file gives it (the last one listed; never a
// DNS query), unless that is a loopback address: then the first non-loopback interface
// address, else the loopback one. Empty when there is none at all.
std::string localIPv4Address(const std::string& hostsFile = "/etc/hosts");

} // namespace platform
