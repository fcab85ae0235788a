// The network-support download: each failing step is named to the applicant, who is also
// told where to fetch the installer by hand.
#include "frontend/NetworkSupportDownload.h"

#include <filesystem>

namespace frontend {

namespace {

// Each phrase follows "Ocorreu um erro durante " in failureMessage.
const char* const kConnecting = "o estabelecimento da conexão com o computador do Tirn";
const char* const kLocatingHost = "a localização do computador do Tirn";
const char* const kLocatingSupport = "a localização do suporte de rede no computador do Tirn";
const char* const kDownloading = "o download da atualização do suporte de rede";

} // namespace

NetworkSupportDownload::NetworkSupportDownload(DownloadView& view, std::string workFolder, NetworkSupportSite site)
    : view_(view)
    , workFolder_(std::move(workFolder))
    , site_(std::move(site))
{
}

std::string NetworkSupportDownload::failureMessage(const std::string& step) const
{
    // For kConnecting this gives "Ocorreu um erro durante o estabelecimento da conexão com o
    // computador do Tirn. Você também poderá obter esta atualização no endereço " followed by
    // installerAddress.
    return "Ocorreu um erro durante " + step + ". Você também poderá obter esta atualização no endereço "
        + site_.installerAddress;
}

void NetworkSupportDownload::WMDownloadNetworkSupport()
{
    view_.disableDrives();
    view_.setStatus("Conectando com o computador do Tirn. Aguarde...");
    std::error_code ignored;
    // An installer left by an earlier run is removed first; a missing one is not an error.
    std::filesystem::remove(workFolder_ + kInstaller, ignored);
    try {
        download();
    } catch (const platform::FtpAborted&) {
        // The applicant left, or the window is going: nothing more to say.
    } catch (const std::exception& error) {
        // Errors that reach here, including those reportFailure rethrows, get the download step's
        // words with the error text after "  - ".
        view_.showError(failureMessage(std::string(kDownloading) + "  - " + error.what()));
    }
    // Reached after success, after a shown failure, and after an abort alike.
    view_.closeWindow();
}

void NetworkSupportDownload::download()
{
    platform::FtpRequest request;
    request.host = site_.host;
    request.port = site_.port;
    request.password = site_.password;
    // The file is fetched as pub/ambrel/suporte/InstalaWS2.exe and saved under the same name in
    // the work folder.
    request.folders = {"pub", "ambrel", "suporte"};
    request.fileName = kInstaller;
    request.localPath = workFolder_ + kInstaller;
    try {
        // Each progress call rewrites the status line with both counts, for example "(1024/4096)".
        ftp_.download(request, [this](std::int64_t received, std::int64_t total) {
            view_.setStatus("Recebendo atualização do suporte de rede (" + std::to_string(received) + "/"
                            + std::to_string(total) + "). Aguarde...");
        });
    } catch (const platform::FtpError& error) {
        // Returning here skips installerArrived, so the installer is started only after a transfer
        // that raised nothing.
        return reportFailure(error);
    }
    installerArrived();
}

void NetworkSupportDownload::reportFailure(const platform::FtpError& error)
{
    // ConnectionFailed, ChangeFolder and Download only show their step and return, so the window
    // just closes. InvalidHost and Other leave through a throw.
    switch (error.failure()) {
    case platform::FtpFailure::InvalidHost:
        // The host step is reported, and the failed download after it as well.
        view_.showError(failureMessage(kLocatingHost));
        throw error;
    case platform::FtpFailure::ConnectionFailed:
        return view_.showError(failureMessage(kConnecting));
    case platform::FtpFailure::ChangeFolder:
        return view_.showError(failureMessage(kLocatingSupport));
    case platform::FtpFailure::Download:
        return view_.showError(failureMessage(kDownloading));
    case platform::FtpFailure::Other:
        // Shows nothing here; the error goes on to WMDownloadNetworkSupport's handlers.
        throw error;
    }
}

void NetworkSupportDownload::installerArrived()
{
    view_.setStatus("Atualizando o suporte de rede. Aguarde...");
    // A start failure has its own message, without the site address.
    if (!view_.startInstaller(workFolder_ + kInstaller))
        view_.showError("Ocorreu um erro durante a atualização do suporte de rede.");
}

} // namespace frontend
