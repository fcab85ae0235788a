// The client configuration file: the list of reception servers kept between runs.
#pragma once

#include "platform/Variant.h"

#include <string>

namespace client {

// A reception server's own settings. The client never reads them.
struct ServerSettings {
    std::string LocalHostName;
    std::string NickName;
    std::string LocalIPAddress;
    int Port = 0;
    int MaxConnections = 0;
    int TimeOut = 0;
    std::string OutputFolder;           // ends in a separator
    std::string DatabaseServerName;
    std::string DatabaseUserName;
    // Kept in the server's own scrambled form: how it turns into the password belongs to
    // the reception server and is not known here.
    std::string StoredDatabasePassword;
    bool UpdateConfiguration = false;
    double MinimumFreeDiskPercentage = 0;
    bool DiskUseAlarm = false;
    bool DiskSpaceAlarm = false;
    bool DatabaseDisconnectAlarm = false;
    bool DatabaseAccessAlarm = false;
    bool LogConnectionStatus = false;
};

class TConfigurationManager {
public:
    virtual ~TConfigurationManager() = default;

    // Sets the client configuration to the file's bytes (a byte array 1..n);
    // EConfigurationError when the file is missing, unreadable or holds no server list
    // (an empty file holds none).
    void LoadClientConfiguration(const std::string& path);
    // Replaces the file by the bytes; EConfigurationError when it cannot be replaced or the
    // bytes are no server list, the file in place then staying as it was.
    void SaveClientConfiguration(const std::string& path, const platform::Variant& value);

    // The reception server's reader of its settings table (a data-packet file);
    // EConfigurationError when the file is missing, EDataPacketError when it is malformed.
    virtual void ReadServerSettings(const std::string& path);

    // Null until a load succeeds.
    const platform::Variant& ClientConfiguration() const { return clientConfiguration_; }
    const ServerSettings& Settings() const { return settings_; }

private:
    platform::Variant clientConfiguration_ = platform::Variant::null();
    ServerSettings settings_;
};

} // namespace client
