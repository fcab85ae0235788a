// A real anonymous FTP server (pyftpdlib) on 127.0.0.1 serving a folder, for download tests.
#pragma once

#include <QProcess>

#include <string>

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

// A loopback port that nothing listens on right now.
int unusedLoopbackPort();

} // namespace testsupport
