// Any bytes as the message a later start sends the running instance: it comes forward exactly when
// the message holds the wake-up word, and the sender is never kept waiting.
#include "frontend/UnicaInstancia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

int activations = 0;

// The lock and the channel lie in the fuzzer's work folder, which no other run shares.
const QString InstanceName = QStringLiteral("bf");

// The channel a later start would use: the instance's name for the user the harness names.
QString channelName()
{
    return InstanceName + " - fuzz";
}

void send(const QByteArray& message)
{
    QLocalSocket socket;
    socket.connectToServer(channelName());
    if (!socket.waitForConnected(1000))
        std::abort();
    socket.write(message);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The lock and the channel go to the fuzzer's work folder, never to /tmp; the user is named
    // here rather than taken from the machine.
    setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
    setenv("USER", "fuzz", 1);
    static QCoreApplication application(*argc, *argv);
    static frontend::UnicaInstancia instance(InstanceName);
    if (instance.isAnotherInstanceRunning())
        std::abort();
    QObject::connect(&instance, &frontend::UnicaInstancia::activationRequested, [] { ++activations; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray message(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A plain wake-up after the fuzzed message marks the end of what the instance has to read.
    const int expected = activations + (message.contains("activate") ? 1 : 0) + 1;
    send(message);
    send("activate\n");
    QElapsedTimer clock;
    clock.start();
    while (activations < expected && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (activations != expected)
        __builtin_trap();
    return 0;
}
