// Fetching the network-support installer by FTP into the work folder and starting it.
#pragma once

#include "platform/FtpClient.h"

#include <string>

namespace frontend {

// What the download needs from the main window.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    // Shows a progress text on the status line and lets the window repaint and take clicks.
    virtual void setStatus(const std::string& text) = 0;
    virtual void showError(const std::string& text) = 0;
    virtual void disableDrives() = 0;
    // Starts the installer from its folder; false when the shell cannot start it.
    virtual bool startInstaller(const std::string& path) = 0;
    // Closes the main window once control is back in the message loop.
    virtual void closeWindow() = 0;
};

// Where the installer is, fixed when the program is deployed.
struct NetworkSupportSite {
    std::string host;
    int port = 21;
    std::string password;          // the anonymous login's e-mail address
    std::string installerAddress;  // quoted in the messages, for fetching it by hand
};

class NetworkSupportDownload {
public:
    static constexpr const char* kInstaller = "InstalaWS2.exe";

    // `workFolder` ends in "/".
    NetworkSupportDownload(DownloadView& view, std::string workFolder, NetworkSupportSite site);

    // WMDownloadNetworkSupport: fetches and starts the installer; the window closes in every case.
    void WMDownloadNetworkSupport();
    // Stops a running transfer (the applicant leaves, or the window goes).
    void abort() { ftp_.abort(); }

    // The shared failure message with the step's words.
    std::string failureMessage(const std::string& step) const;

private:
    void download();
    void reportFailure(const platform::FtpError& error);
    void installerArrived();

    DownloadView& view_;
    std::string workFolder_;
    NetworkSupportSite site_;
    platform::FtpClient ftp_;
};

} // namespace frontend
