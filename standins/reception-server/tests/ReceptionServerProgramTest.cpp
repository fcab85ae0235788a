// The reception-server program as the demo runs it: options on the command line, calls on stdout.
#include "ReceptionOptions.h"
#include "TestFolder.h"
#include "client/transport/ConnectionNegotiation.h"
#include "client/transport/ConnectionRoutines.h"
#include "client/transport/MirrantServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The program is looked up in the folder named by TIRN_BIN_DIR.
QString programPath()
{
    return QString::fromLocal8Bit(std::getenv("TIRN_BIN_DIR")) + "/reception-server";
}

// Starts the program and reads the port it reports, within a deadline.
int startProgram(QProcess& process, const QStringList& arguments)
{
    // Tries 50 times, waiting up to 100 ms each, for the listening line. A result of 0 means
    // failure, which the tests reject with ASSERT_GT.
    process.start(programPath(), arguments);
    if (!process.waitForStarted(5000))
        return 0;
    QByteArray output;
    const QRegularExpression listening("Escutando em 127\\.0\\.0\\.1:(\\d+)");
    for (int tries = 0; tries < 50; ++tries) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

} // namespace

// Negotiation reports the scripted block size of 3. GetFile returns 8, the length of "conteudo".
// The log holds the control packet's six fields, joined by semicolons.
TEST(ReceptionServerProgramTest, ServesAsScriptedAndLogsEveryCall)
{
    testsupport::TestFolder folder;
    const std::string served = folder.write("served.bin", "conteudo").string();
    QProcess process;
    // Port 0 lets the system pick a free port, which startProgram reads back from the program's
    // output.
    const int port = startProgram(process, {"--listen", "127.0.0.1:0", "--block-size", "3", "--status", "0=9",
                                            "--serve", QString::fromStdString("A.LZH=" + served),
                                            "--protocol", "3=2026-77"});
    ASSERT_GT(port, 0);

    client::TSocketConnection connection;
    client::SetConnectionServer(connection, "127.0.0.1", port);
    platform::Variant blockSize;
    const client::TransferDescription receive{"Bolsa", "2.1", "A.LZH", 0, 0, "127.0.0.9"};
    EXPECT_EQ(client::NegotiateConnection(connection, receive, blockSize).connectCode, 0);
    EXPECT_EQ(blockSize.toInt32(), 3);
    client::MirrantServer remote(connection.AppServer());
    platform::Variant name("A.LZH");
    platform::Variant info = platform::Variant::array(1, 14, platform::varVariant);
    EXPECT_EQ(remote.GetFile(name, info), 8);
    connection.Close();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    const QString log = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(log.contains("SendControlPacket Bolsa;2.1;A.LZH;0;0;127.0.0.9")) << log.toStdString();
    EXPECT_TRUE(log.contains("GetFile A.LZH")) << log.toStdString();
    EXPECT_EQ(process.exitCode(), 0);
}

// The control size of 3 matches the one 3-byte packet, so ValidFile passes. The work folder must
// then hold exactly one file, containing "abc".
TEST(ReceptionServerProgramTest, KeepsWhatItReceivesInTheGivenWorkFolder)
{
    testsupport::TestFolder root;
    const std::string folder = (root.path() / "recebidos").string();
    QProcess process;
    const int port = startProgram(process, {"--listen", "127.0.0.1:0", "--work-folder", QString::fromStdString(folder)});
    ASSERT_GT(port, 0);

    client::TSocketConnection connection;
    client::SetConnectionServer(connection, "127.0.0.1", port);
    platform::Variant blockSize;
    const client::TransferDescription send{"Bolsa", "2.1", "A.LZH", 3, 1, "127.0.0.9"};
    EXPECT_EQ(client::NegotiateConnection(connection, send, blockSize).connectCode, 0);
    client::MirrantServer remote(connection.AppServer());
    remote.SendFile("A.LZH");
    platform::Variant block = platform::Variant::byteArray(1, {'a', 'b', 'c'});
    platform::Variant count(3);
    remote.SendDataPacket(block, count);
    EXPECT_TRUE(remote.ValidFile(0));
    connection.Close();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));

    std::vector<std::string> contents;
    // The data packet reaches the disk only after its reply has gone, so the folder is read after
    // the process has finished.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(contents, std::vector<std::string>{"abc"});
}

TEST(ReceptionServerProgramTest, RefusesAddressesOutsideLoopbackAndUnknownOptions)
{
    // Both end with 2: only the message tells which refusal it was.
    const struct {
        QStringList arguments;
        std::string message;
    } rows[] = {
        {{"--listen", "0.0.0.0:2001"}, "reception-server: O servidor de recepção só escuta em 127.0.0.x: 0.0.0.0\n"},
        {{"--nada"}, "reception-server: Opção desconhecida: --nada (--help mostra as opções)\n"},
    };
    // Each row must exit with 2 and print exactly its message on stderr, newline included.
    for (const auto& row : rows) {
        QProcess process;
        process.start(programPath(), row.arguments);
        ASSERT_TRUE(process.waitForFinished(5000)) << row.arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), 2) << row.arguments.join(' ').toStdString();
        EXPECT_EQ(process.readAllStandardError().toStdString(), row.message);
    }
}

TEST(ReceptionServerProgramTest, HelpListsEveryOptionTheParserTakes)
{
    QProcess process;
    process.start(programPath(), {"--help"});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each option with a value the parser accepts, so the list cannot leave one out unnoticed.
    const std::vector<std::vector<std::string>> options = {
        {"--listen", "127.0.0.1:1"}, {"--work-folder", "/tmp/x"}, {"--not-accepting"}, {"--busy"}, {"--status", "1=5"}, {"--default-status", "5"},
        {"--block-size", "8"}, {"--fail", "ValidFile"}, {"--protocol", "3=x"}, {"--rename", "A=B"},
        {"--form-status", "1"}, {"--invalid"}, {"--drop-after", "1"}, {"--drop-mid-reply"}, {"--delay", "1"},
        {"--serve", "A=" + QString(programPath()).toStdString()}, {"--replicate", QString(programPath()).toStdString()},
        {"-h"}};
    // Every option must both parse with its sample value and appear in the help text, so an option
    // the parser gains but the help omits fails here.
    for (const auto& option : options) {
        EXPECT_NO_THROW(standins::parseReceptionOptions(option)) << option[0];
        EXPECT_TRUE(help.contains(QString::fromStdString(option[0]))) << option[0] << " missing from:\n"
                                                                       << help.toStdString();
    }
    // An unknown option's error must point the user to --help.
    QProcess unknown;
    unknown.start(programPath(), {"--nada"});
    ASSERT_TRUE(unknown.waitForFinished(5000));
    EXPECT_TRUE(QString::fromUtf8(unknown.readAllStandardError()).contains("--help"));
}

TEST(ReceptionOptionsTest, OptionsFillTheScript)
{
    // The --protocol value splits at its first '=' only, so the text keeps any later '=' signs.
    const standins::ReceptionOptions options = standins::parseReceptionOptions(
        {"--listen", "127.0.0.2:2005", "--work-folder", "/tmp/recebidos", "--busy", "--not-accepting", "--status", "1=7", "--default-status", "6",
         "--fail", "ValidFile=Arquivo corrompido", "--rename", "A=B", "--form-status", "4", "--invalid",
         "--drop-after", "2", "--drop-mid-reply", "--delay", "50", "--protocol", "8=Maria=Silva"});
    const standins::ReceptionScript& script = options.script;
    EXPECT_EQ(options.address, "127.0.0.2");
    EXPECT_EQ(options.port, 2005);
    EXPECT_EQ(options.workFolder, "/tmp/recebidos");
    EXPECT_TRUE(script.busy);
    EXPECT_FALSE(script.accepting);
    EXPECT_EQ(script.statusFor(1), 7);
    EXPECT_EQ(script.statusFor(0), 6);
    EXPECT_EQ(script.failures.at("ValidFile").text, "Arquivo corrompido");
    EXPECT_EQ(script.renames.at("A"), "B");
    EXPECT_EQ(script.formStatus, 4);
    EXPECT_FALSE(script.validFile);
    EXPECT_EQ(script.dropAfterPackets, 2);
    EXPECT_TRUE(script.dropMidReply);
    EXPECT_EQ(script.delay.count(), 50);
    EXPECT_EQ(script.protocolFields.at(8), "Maria=Silva");

    // Each of these must throw OptionError: a block size of 0, a non-numeric status key, --listen
    // without a value, protocol index 15 outside 1..14, and a served file that does not exist.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--block-size", "0"}, {"--status", "x=1"}, {"--listen"}, {"--protocol", "15=a"},
             {"--serve", "A=/nao/existe"}}) {
        EXPECT_THROW(standins::parseReceptionOptions(bad), standins::OptionError);
    }
}
