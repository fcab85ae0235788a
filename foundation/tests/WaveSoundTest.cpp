// Sound playing by name: a file's sound reaches the sound server, names of nothing are refused.
#include "foundation/WaveSound.h"

#include "ScopedVariable.h"
#include "TestFolder.h"
#include "TestWait.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using foundation::PlayWaveSound;

namespace {

// 0.3 s of a loud 500 Hz square wave, mono 8 kHz 8-bit: unmistakable next to the silence of an idle sink.
QByteArray toneWave()
{
    const quint32 samples = 2400;
    QByteArray data;
    auto put32 = [&](quint32 v) { v = qToLittleEndian(v); data.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { v = qToLittleEndian(v); data.append(reinterpret_cast<const char*>(&v), 2); };
    data.append("RIFF");
    put32(36 + samples);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    data.append("data");
    put32(samples);
    for (quint32 i = 0; i < samples; ++i)
        data.append(char((i / 8) % 2 ? 128 + 96 : 128 - 96));
    return data;
}

// A sound server of the test's own whose only output is a null sink, and a recorder of what
// reaches that sink: the machine's audio, or the lack of it, plays no part.
class NullSinkServer {
public:
    explicit NullSinkServer(const std::filesystem::path& folder) : socket_(QString::fromStdString((folder / "native").string()))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            environment.insert(name, QString::fromStdString(folder.string()));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--log-target=stderr", "--log-level=error", "-L", "module-null-sink sink_name=nulo",
                                     "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_});
    }
    ~NullSinkServer()
    {
        for (QProcess* process : {&recorder_, &server_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QString address() const { return "unix:" + socket_; }

    // True once the recorder of the sink sends bytes, so whatever plays from now on is heard.
    bool startRecording()
    {
        if (!testsupport::waitUntil([&] { return std::filesystem::exists(socket_.toStdString()); }))
            return false;
        recorder_.start("parec", {"--server=" + address(), "--device=nulo.monitor", "--format=s16le", "--rate=8000",
                                  "--channels=1", "--latency-msec=20"});
        return testsupport::waitUntil([&] { return take() > 0; }, std::chrono::seconds(20));
    }

    // The largest sample magnitude recorded so far.
    int loudest()
    {
        take();
        return loudest_;
    }

private:
    qint64 take()
    {
        const QByteArray bytes = recorder_.readAllStandardOutput();
        for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
            loudest_ = std::max(loudest_, std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + at))));
        return bytes.size();
    }

    QString socket_;
    QProcess server_;
    QProcess recorder_;
    int loudest_ = 0;
};

} // namespace

TEST(WaveSound, AFilesSoundReachesTheSoundServer)
{
    for (const char* tool : {"pulseaudio", "parec"})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty()) << tool << ": run scripts/install-deps.sh";
    testsupport::TestFolder folder;
    NullSinkServer server(folder.path());
    // Read when the program first plays: nothing before this test played a sound.
    const testsupport::ScopedVariable soundServer("PULSE_SERVER", server.address().toUtf8());
    ASSERT_TRUE(server.startRecording());
    ASSERT_LT(server.loudest(), 1000) << "the idle sink is not silent";

    const QByteArray wave = toneWave();
    const std::string path = folder.write("clique.wav", wave.toStdString()).string();
    EXPECT_TRUE(PlayWaveSound(path));
    // Half the tone's swing, whatever the server's resampling does to its edges.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.loudest() > 10000; }, std::chrono::seconds(20)))
        << "loudest sample heard: " << server.loudest();
}

TEST(WaveSound, NamesOfNothingAreRefused)
{
    testsupport::TestFolder folder;
    const std::string path = folder.write("clique.wav", toneWave().toStdString()).string();
    EXPECT_FALSE(PlayWaveSound(""));
    EXPECT_FALSE(PlayWaveSound(path + ".nada"));
    EXPECT_FALSE(PlayWaveSound("SOM_QUE_NAO_EXISTE"));
}
