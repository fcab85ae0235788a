// Records a package's protocol data inside the package itself, as its entry "protocolo.rec".
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace client {

// Holds the protocol data of one transmission (the 14-element array 1..14).
class TProtocolManager {
public:
    virtual ~TProtocolManager() = default;

    platform::Variant ProtocolData = platform::Variant::null();
};

// The client's protocol step. The reception server's database branch (target 0) needs a
// database engine and the server's own transmission record; this class has no such
// branch, and a target other than 1 does nothing.
class TMirrantProtocolManager : public TProtocolManager {
public:
    // The work folder defaults to the program's own; ends in a separator.
    TMirrantProtocolManager();
    explicit TMirrantProtocolManager(std::string workFolder);

    // Target 1 writes the protocol record and adds it to the package; EProtocolError on
    // failure, after which no record is left in the work folder.
    void RegisterProtocol(std::uint8_t target, std::uint8_t source);

    std::string PackagePath;            // the package that was sent

private:
    void WriteRecord(const std::string& recordPath);
    void AddRecordToPackage(const std::string& recordPath);
    std::string FailureText(const std::string& problem) const;

    std::string workFolder_;
};

} // namespace client
