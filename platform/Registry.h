// The registry store: the machine-wide keys the program reads, kept in a per-user ini file.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The store's file: BREVANE_REGISTRY when set, else $XDG_CONFIG_HOME/Tirn/registry.ini
// (~/.config when XDG_CONFIG_HOME is unset).
std::string registryPath();

// A text value of a key such as "SYSTEM\CurrentControlSet\Services\Winsock2\Parameters";
// key names compare as stored. Nothing when the key or value is missing.
std::optional<std::string> registryRead(const std::string& key, const std::string& name);
// False when the store cannot be written.
bool registryWrite(const std::string& key, const std::string& name, const std::string& value);

// The Windows Sockets version: "2.2", unless the store holds "Winsock_Registry_Version"
// under SYSTEM\CurrentControlSet\Services\Winsock2\Parameters.
std::string windowsSocketsVersion();

} // namespace platform
