// The broker's list of reception servers and its file form, the client configuration file.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace client {

// Bytes that are not a server list, or a list that has no file form.
class EServerListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerItem {
    std::string ComputerName;  // a numeric address or a host name (UTF-8)
    std::int32_t Port = 211;
    bool Enabled = true;

    bool operator==(const ServerItem&) const = default;
};

// File form (the collection as a component stream writes it):
//
//   0x0E                                  collection
//   per item: 0x01, its properties, 0x00  list start, properties, end of list
//   0x00                                  end of collection
//
// A property is a length byte and its ASCII name, then a tagged value:
//   ComputerName  0x06, length byte, Windows-1252 bytes
//   Port          0x02 int8 | 0x03 int16 | 0x04 int32 (smallest that fits), omitted when 211
//   Enabled       0x08 (false), omitted when true; 0x09 (true) is read as well
// Integers are little-endian. At most 255 items; nothing may follow the end of the collection.
class ServerList {
public:
    static constexpr std::size_t MaxItems = 255;

    std::vector<ServerItem> items;

    static ServerList fromBytes(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> toBytes() const;

    // The variant form the configuration manager keeps: a byte array 1..n, or Null.
    static ServerList fromVariant(const platform::Variant& bytes);
    platform::Variant toVariant() const;

    bool operator==(const ServerList&) const = default;
};

} // namespace client
