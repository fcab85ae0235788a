// The client configuration file: the list of reception servers kept between runs.
#pragma once

#include "platform/Variant.h"

#include <string>

namespace client {

class TConfigurationManager {
public:
    virtual ~TConfigurationManager() = default;

    // Sets the client configuration to the file's bytes (a byte array 1..n);
    // EConfigurationError when the file is missing or unreadable.
    void LoadClientConfiguration(const std::string& path);
    // Replaces the file by the bytes; EConfigurationError when it cannot be replaced.
    void SaveClientConfiguration(const std::string& path, const platform::Variant& value);

    // Null until a load succeeds.
    const platform::Variant& ClientConfiguration() const { return clientConfiguration_; }

private:
    platform::Variant clientConfiguration_ = platform::Variant::null();
};

} // namespace client
