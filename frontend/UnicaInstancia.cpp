// Single instance over a lock file (stale after a crash, so never in the way) and a local socket.
#include "frontend/UnicaInstancia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace frontend {

namespace {
const QByteArray kWakeUp = "activate\n";

// One instance per user, as the name of a session's mutex is: another user's lock is no obstacle.
QString perUser(const QString& name)
{
    QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return user.isEmpty() ? name : name + " - " + user;
}
// A first instance may hold the lock a moment before its socket listens.
constexpr int kWakeUpDeadlineMs = 3000;
}

UnicaInstancia::UnicaInstancia(QString instanceName, QObject* parent)
    : QObject(parent)
    , instanceName_(perUser(instanceName))
{
    connect(&server_, &QLocalServer::newConnection, this, &UnicaInstancia::acceptWakeUp);
}

UnicaInstancia::~UnicaInstancia() = default;

bool UnicaInstancia::isAnotherInstanceRunning()
{
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(instanceName_ + ".lock"));
    // Only a lock whose owner process is gone counts as stale, never an old one.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        wakeTheOtherInstance();
        return true;
    }
    lock_ = std::move(lock);
    // A socket file left by a crashed instance would stop listen(); the lock proves it is dead.
    QLocalServer::removeServer(instanceName_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(instanceName_);
    return false;
}

void UnicaInstancia::acceptWakeUp()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kWakeUp.trimmed()))
                emit activationRequested();
        });
    }
}

void UnicaInstancia::wakeTheOtherInstance() const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWakeUpDeadlineMs) {
        QLocalSocket socket;
        socket.connectToServer(instanceName_);
        if (socket.waitForConnected(500)) {
            socket.write(kWakeUp);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(50);
    }
}

} // namespace frontend
