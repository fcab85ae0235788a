// A real anonymous FTP server (pyftpdlib) on 127.0.0.1 serving a folder, and the host names that
// lead to it, for download tests.
#pragma once

#include "platform/FtpClient.h"

#include <QProcess>

#include <string>
#include <vector>

namespace testsupport {

class FtpServerProcess {
public:
    // Starts the server over `folder`; port() is 0 when it could not start.
    explicit FtpServerProcess(const std::string& folder);
    ~FtpServerProcess();
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    int port() const { return port_; }
    // What the server wrote, for a failing test's message.
    std::string log() const { return log_; }

private:
    QProcess process_;
    int port_ = 0;
    std::string log_;
};

// Host names for as long as it lives: `known` means 127.0.0.1, any other name is unknown. No
// DNS is asked; every name asked for is kept.
class LoopbackHostNames : public platform::HostResolver {
public:
    explicit LoopbackHostNames(std::string known);
    ~LoopbackHostNames() override;
    std::optional<std::string> resolve(const std::string& host) override;
    std::vector<std::string> asked;

private:
    std::string known_;
};

// A loopback port that nothing listens on right now.
int unusedLoopbackPort();

} // namespace testsupport
