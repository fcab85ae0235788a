// Peak memory of the send road's two ends for a 64 MiB package: the client (the front-end and
// MirrantClient.so, in a process of its own) and the stand-in reception-server program. Beside
// each, the same process's peak for a small package: what the program needs anyway.
#include "WholeRoad.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/SocketConnection.h"
#include "client/window/TransferBlocks.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QtGlobal>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double GoalMegabytes = 40;
constexpr std::size_t LargePackage = 64u << 20;
constexpr std::size_t SmallPackage = 64u << 10;
// Random letters and digits pack to about this share of their size.
constexpr double PackedShare = 0.76;

// The peak resident memory of a process, in megabytes (VmHWM); nothing when it cannot be read.
std::optional<double> peakMegabytes(const std::string& pid)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return std::nullopt;
}

// The reception-server program on 127.0.0.x at the reception port, with a work folder of its own.
class ServerProgram {
public:
    ServerProgram(const fs::path& binFolder, const fs::path& workFolder)
    {
        for (int host = 231; host < 241 && address_.empty(); ++host) {
            const QString address = QString("127.0.0.%1").arg(host);
            process_.start(QString::fromStdString((binFolder / "reception-server").string()),
                           {"--listen", address + ":2001", "--work-folder", QString::fromStdString(workFolder.string())});
            if (listening())
                address_ = address.toStdString();
            else
                stop();
        }
    }
    ~ServerProgram() { stop(); }

    const std::string& address() const { return address_; }
    std::string pid() const { return std::to_string(process_.processId()); }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(10000);
    }

private:
    bool listening()
    {
        QByteArray output;
        for (int tries = 0; tries < 50 && process_.state() != QProcess::NotRunning; ++tries) {
            process_.waitForReadyRead(100);
            output += process_.readAllStandardOutput();
            if (output.contains("Escutando em"))
                return true;
        }
        return false;
    }

    QProcess process_;
    std::string address_;
};

// A file of random letters and digits.
void writeRandomFile(const fs::path& path, std::size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(7);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string chunk(1 << 16, ' ');
    for (std::size_t written = 0; written < bytes; written += chunk.size()) {
        for (char& c : chunk)
            c = letters[random() % letters.size()];
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), bytes - written)));
    }
}

// Uploads the file to the server in its packets; false when the server did not take it whole.
bool upload(const std::string& address, const fs::path& file)
{
    client::TSocketConnection connection;
    connection.SetAddress(address);
    connection.SetPort(2001);
    platform::Variant blockSize;
    const client::TransferDescription send{"BOL", "1.0", file.filename().string(),
                                           static_cast<double>(fs::file_size(file)), 1, "127.0.0.9"};
    if (client::NegotiateConnection(connection, send, blockSize).connectCode != 0)
        return false;
    client::MirrantServer remote(connection.AppServer());
    const bool sent = client::SendFileBlocks(remote, file.string(), blockSize, {}).code == 0 && remote.ValidFile(0);
    connection.Close();
    return sent;
}

// The server program's peak after taking an upload of that many bytes.
std::optional<double> serverPeak(const fs::path& binFolder, const fs::path& folder, std::size_t bytes)
{
    fs::create_directories(folder / "recebidos");
    ServerProgram server(binFolder, folder / "recebidos");
    const fs::path file = folder / "UPLOAD.LZH";
    writeRandomFile(file, bytes);
    if (server.address().empty() || !upload(server.address(), file))
        return std::nullopt;
    const auto peak = peakMegabytes(server.pid());
    fs::remove_all(folder);
    return peak;
}

// Runs this program again as a client that sends a form through the whole road to the server;
// its peak, which it reports on its output.
std::optional<double> clientPeak(const char* self, const fs::path& form, const std::string& address)
{
    QProcess child;
    child.start(self, {"--client-road", QString::fromStdString(form.string()), QString::fromStdString(address)});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return std::nullopt;
    const QRegularExpressionMatch peak = QRegularExpression("peak ([0-9.]+) MB").match(child.readAllStandardOutput());
    return peak.hasMatch() ? std::optional<double>(peak.captured(1).toDouble()) : std::nullopt;
}

std::optional<double> clientPeakFor(const char* self, const fs::path& binFolder, const fs::path& folder,
                                    std::size_t packageBytes)
{
    fs::create_directories(folder / "recebidos");
    ServerProgram server(binFolder, folder / "recebidos");
    const fs::path form = folder / "FORM.TXT";
    std::ofstream(form, std::ios::binary)
        << bench::WholeRoad::formOfSize(static_cast<std::size_t>(static_cast<double>(packageBytes) / PackedShare));
    const auto peak = server.address().empty() ? std::nullopt : clientPeak(self, form, server.address());
    server.stop();
    fs::remove_all(folder);
    return peak;
}

// The child's side: one road of the form to the server at the address, then its own peak.
int runClientRoad(const fs::path& binFolder, const fs::path& form, const std::string& address, int argc, char** argv)
{
    bench::WholeRoad road(binFolder, address);
    QApplication application(argc, argv);
    road.insertDisketteCopying(form);
    try {
        road.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const auto peak = peakMegabytes("self");
    std::printf("peak %.1f MB\n", peak.value_or(0));
    return peak ? 0 : 1;
}

void print(const char* who, const char* what, std::optional<double> large, std::optional<double> small)
{
    if (!large || !small) {
        std::printf("%s: could not be measured\n", who);
        return;
    }
    std::printf("memory: %s's peak for %s of 64 MiB: %.1f MB; for one of 64 KiB: %.1f MB (goal <= %.0f MB)\n", who,
                what, *large, *small, GoalMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path binFolder = fs::absolute(argv[0]).parent_path().parent_path() / "bin";
    if (argc == 4 && std::string(argv[1]) == "--client-road")
        return runClientRoad(binFolder, argv[2], argv[3], argc, argv);

    QCoreApplication application(argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("brevane-memory-" + std::to_string(std::random_device()()));
    print("the reception server", "an upload", serverPeak(binFolder, folder / "servidor", LargePackage),
          serverPeak(binFolder, folder / "servidor", SmallPackage));
    print("the client", "a package", clientPeakFor(argv[0], binFolder, folder / "cliente", LargePackage),
          clientPeakFor(argv[0], binFolder, folder / "cliente", SmallPackage));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
