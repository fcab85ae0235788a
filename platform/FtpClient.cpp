// Anonymous FTP downloads over libcurl; names are resolved by the resolver seam, never by curl.
#include "platform/FtpClient.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// The resolver every download uses until setHostResolver installs another; currentResolver always
// points at a resolver and never holds nullptr.
HostResolver systemResolver;
HostResolver* currentResolver = &systemResolver;

void initialiseCurlOnce()
{
    static std::once_flag once;
    // libcurl's global setup must run once per process before any easy handle is made; call_once
    // keeps concurrent first downloads from running it twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// What the curl callbacks share with download(); exceptions wait here until curl returns.
struct Transfer {
    std::FILE* file = nullptr;
    const FtpClient::Progress* progress = nullptr;
    const bool* abortRequested = nullptr;
    std::exception_ptr failure;
};

size_t writeBlock(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<Transfer*>(context);
    // fwrite counts whole items, so this is the byte count when everything was written; any
    // shorter result makes curl stop the transfer with a write error.
    return std::fwrite(data, size, count, transfer->file) * size;
}

// Called by curl with the download's total and received byte counts first; the upload counts are
// unused. Any nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK.
int reportProgress(void* context, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(context);
    try {
        if (*transfer->progress)
            (*transfer->progress)(received, total);
    } catch (...) {
        // An exception must not unwind through curl's C code, so it is kept here, the transfer is
        // aborted, and download() rethrows it after curl returns.
        transfer->failure = std::current_exception();
        return 1;
    }
    return *transfer->abortRequested ? 1 : 0;
}

std::string urlHost(const std::string& address)
{
    return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

std::string escaped(CURL* handle, const std::string& segment)
{
    char* text = curl_easy_escape(handle, segment.data(), static_cast<int>(segment.size()));
    // A failed escape yields an empty segment rather than a null pointer.
    std::string result = text ? text : "";
    curl_free(text);
    return result;
}

std::string downloadUrl(CURL* handle, const std::string& address, const FtpRequest& request)
{
    std::string url = "ftp://" + urlHost(address) + ":" + std::to_string(request.port) + "/";
    for (const auto& folder : request.folders)
        url += escaped(handle, folder) + "/";
    return url + escaped(handle, request.fileName) + ";type=i";
}

FtpFailure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return FtpFailure::InvalidHost;
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
        return FtpFailure::ConnectionFailed;
    case CURLE_REMOTE_ACCESS_DENIED:
        return FtpFailure::ChangeFolder;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_PARTIAL_FILE:
        return FtpFailure::Download;
    default:
        return FtpFailure::Other;
    }
}

} // namespace

std::optional<std::string> HostResolver::resolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    // From here on the list is freed on every return; only the first address found is used.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    char text[NI_MAXHOST] = {};
    if (getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0)
        return std::nullopt;
    return std::string(text);
}

HostResolver& hostResolver()
{
    return *currentResolver;
}

void setHostResolver(HostResolver* replacement)
{
    currentResolver = replacement ? replacement : &systemResolver;
}

void FtpClient::setTimeouts(int connectSeconds, int stallSeconds)
{
    connectSeconds_ = connectSeconds;
    stallSeconds_ = stallSeconds;
}

void FtpClient::download(const FtpRequest& request, const Progress& progress)
{
    // Cleared first, so an abort() that came in while no download ran does not stop this one.
    abortRequested_ = false;
    // The name is resolved here and the URL carries the numeric address, so curl itself never
    // looks a host up.
    const auto address = hostResolver().resolve(request.host);
    if (!address)
        throw FtpError(FtpFailure::InvalidHost, "Host " + request.host + " not found");

    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        throw FtpError(FtpFailure::Other, "The FTP client cannot start");
    // Opened before connecting, so an existing file at localPath is truncated even if the download
    // then fails.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(request.localPath.c_str(), "wb"));
    if (!file)
        throw FtpError(FtpFailure::Other, "Cannot create " + request.localPath);

    Transfer transfer{file.get(), &progress, &abortRequested_, nullptr};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* curl = handle.get();
    const std::string url = downloadUrl(curl, *address, request);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    // MULTICWD makes curl change into each folder in turn, matching FtpRequest's folder list.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    // Without signals, curl's timeouts work on any thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectSeconds_));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer that moves less than one byte per second for stallSeconds_ seconds is ended as
    // stalled.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds_));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress reports are off by default; turning them on is what lets reportProgress see abort
    // requests.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(curl);
    // Buffered data is flushed and the file is closed before the result is judged, so a failed
    // final write also counts as a failure and the file can be removed.
    const bool written = std::fflush(file.get()) == 0;
    file.reset();
    if (result == CURLE_OK && written)
        return;

    std::error_code ignored;
    std::filesystem::remove(request.localPath, ignored);
    // Checked before the abort code, because a throwing progress callback also ends curl with
    // CURLE_ABORTED_BY_CALLBACK and the caller's own exception should win over FtpAborted.
    if (transfer.failure)
        std::rethrow_exception(transfer.failure);
    if (result == CURLE_ABORTED_BY_CALLBACK)
        throw FtpAborted();
    if (result == CURLE_OK)
        throw FtpError(FtpFailure::Other, "Cannot write " + request.localPath);
    // curl's detailed message from the error buffer is preferred; the generic text for the code is
    // used only when the buffer stayed empty.
    throw FtpError(failureOf(result), errorText[0] ? errorText : curl_easy_strerror(result));
}

} // namespace platform
