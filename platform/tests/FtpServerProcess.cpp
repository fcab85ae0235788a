// Starts pyftpdlib on a free loopback port and reads the port back from its start-up line.
#include "FtpServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

namespace testsupport {

namespace {

// Debian's interpreter carries the python3-pyftpdlib package, whatever else is first on PATH.
QString python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

} // namespace

// The constructor either leaves port_ at 0 or sets it from the server's own start-up line, and
// log_ keeps whatever was read so far for a failing test's message.
FtpServerProcess::FtpServerProcess(const std::string& folder)
{
    // Merging stderr into stdout lets a single readAll collect the start-up line whichever stream
    // pyftpdlib writes it to.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 leaves the choice of a free port to the server, so the real port is known only from
    // its output.
    process_.start(python(), {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "0", "-d", QString::fromStdString(folder)});
    if (!process_.waitForStarted(10000))
        return;
    const QRegularExpression started("starting FTP server on 127\\.0\\.0\\.1:(\\d+)");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000 && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(200);
        log_ += process_.readAll().toStdString();
        // The whole accumulated log is matched on each pass, so a start-up line split across two
        // reads is still found.
        const auto match = started.match(QString::fromStdString(log_));
        if (match.hasMatch()) {
            port_ = match.captured(1).toInt();
            return;
        }
    }
}

FtpServerProcess::~FtpServerProcess()
{
    // kill comes before the wait because the server never exits on its own.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

LoopbackHostNames::LoopbackHostNames(std::string known)
    : known_(std::move(known))
{
    // The resolver is installed for this object's lifetime; the destructor sets it back to
    // nullptr.
    platform::setHostResolver(this);
}

LoopbackHostNames::~LoopbackHostNames()
{
    platform::setHostResolver(nullptr);
}

std::optional<std::string> LoopbackHostNames::resolve(const std::string& host)
{
    asked.push_back(host);
    return host == known_ ? std::optional<std::string>("127.0.0.1") : std::nullopt;
}

int unusedLoopbackPort()
{
    // The listener closes when this function returns, so the port is free at that moment, though
    // something else may take it later.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace testsupport
