// Sound playing by name: files, missing names, and a machine that may have no audio device.
#include "foundation/WaveSound.h"

#include "TestFolder.h"
#include "TestWait.h"

#include <QtEndian>
#include <gtest/gtest.h>

using foundation::PlayWaveSound;

namespace {

// A 0.05 s silent mono 8 kHz WAV file.
QByteArray silentWave()
{
    const quint32 samples = 400;
    QByteArray data;
    auto put32 = [&](quint32 v) { data.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { data.append(reinterpret_cast<const char*>(&v), 2); };
    data.append("RIFF");
    put32(qToLittleEndian<quint32>(36 + samples));
    data.append("WAVEfmt ");
    put32(qToLittleEndian<quint32>(16));
    put16(qToLittleEndian<quint16>(1));
    put16(qToLittleEndian<quint16>(1));
    put32(qToLittleEndian<quint32>(8000));
    put32(qToLittleEndian<quint32>(8000));
    put16(qToLittleEndian<quint16>(1));
    put16(qToLittleEndian<quint16>(8));
    data.append("data");
    put32(qToLittleEndian<quint32>(samples));
    data.append(QByteArray(samples, char(128)));
    return data;
}

} // namespace

TEST(WaveSound, PlaysFilesAndRefusesUnknownNames)
{
    testsupport::TestFolder folder;
    const QByteArray wave = silentWave();
    const QString path = QString::fromStdString(folder.write("clique.wav", wave.toStdString()).string());
    EXPECT_TRUE(PlayWaveSound(path.toStdString()));
    EXPECT_FALSE(PlayWaveSound(""));
    EXPECT_FALSE(PlayWaveSound(QString(path + ".nada").toStdString()));
    EXPECT_FALSE(PlayWaveSound("SOM_QUE_NAO_EXISTE"));
    // Whether or not a device plays it, the program goes on running.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(200));
}
