// Anonymous FTP downloads in image mode, on the calling thread, with progress and abort.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Turns a host name into an address text. Downloads resolve through the one in use, so
// tests decide what a name means without asking DNS.
class HostResolver {
public:
    virtual ~HostResolver() = default;
    // The host's address ("192.0.2.1", "::1"); nothing when the name is unknown.
    virtual std::optional<std::string> resolve(const std::string& host);
};

// The resolver in use.
HostResolver& hostResolver();
// Installs a replacement (not owned); nullptr restores the system one.
void setHostResolver(HostResolver* replacement);

// Which step of a download went wrong.
enum class FtpFailure {
    InvalidHost,       // the host name means nothing
    ConnectionFailed,  // no connection or no login
    ChangeFolder,      // a folder on the way to the file is not there
    Download,          // the file itself could not be fetched
    Other,             // anything else: the text says what
};

class FtpError : public std::runtime_error {
public:
    FtpError(FtpFailure failure, const std::string& text) : std::runtime_error(text), failure_(failure) {}
    FtpFailure failure() const { return failure_; }

private:
    FtpFailure failure_;
};

// The download was aborted from a progress report or through abort().
class FtpAborted : public std::runtime_error {
public:
    FtpAborted() : std::runtime_error("Download aborted") {}
};

struct FtpRequest {
    std::string host;
    int port = 21;
    std::string user = "anonymous";
    std::string password;
    std::vector<std::string> folders;  // changed into one after the other
    std::string fileName;
    std::string localPath;
};

class FtpClient {
public:
    // Bytes received so far and the file's size (0 while unknown). Called while the
    // transfer waits, too; it may pump events and call abort().
    using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

    // Fetches the file to localPath; throws FtpError or FtpAborted. A failed or aborted
    // download leaves no file behind.
    void download(const FtpRequest& request, const Progress& progress);
    // Stops a running download at its next progress report; nothing when none runs.
    void abort() { abortRequested_ = true; }

    // How long a connection may take to open, and how long the transfer may stall.
    void setTimeouts(int connectSeconds, int stallSeconds);

private:
    bool abortRequested_ = false;
    int connectSeconds_ = 15;
    int stallSeconds_ = 60;
};

} // namespace platform
