// The whole road of one submission: the main window with the real MirrantClient.so, Tirn1.so and
// Tirnc.so sends the form on a diskette folder to a reception server on loopback, the sent package
// comes back to the diskette with its protocol record, and choosing the drive again offers the receipt.
#include "frontend/MirrantClientDynamicInclude.h"
#include "frontend/TfBrevanePrincipal.h"

#include "FormFileFixture.h"
#include "ModalAnswerer.h"
#include "ReceptionServer.h"
#include "TestFolder.h"
#include "TestWait.h"
#include "client/ShortString.h"
#include "compression/QorCompress.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace frontend;
using testsupport::ModalAnswerer;
namespace fs = std::filesystem;

namespace {

const QString kMessageWindow = "FormMensagem";
const std::string kProtocolNumber = "2026/004711-3";
constexpr int kReceptionPort = 2001;

// Entries of a package, expanded into a folder of their own.
std::map<std::string, std::string> entriesOf(const fs::path& package, const fs::path& folder)
{
    fs::create_directories(folder);
    const std::vector<std::string> names = compression::qor::ListArchiveFiles(package.string());
    compression::qor::ExpandArchiveFiles(&names, package.string(), folder.string() + "/", true);
    std::map<std::string, std::string> entries;
    for (const auto& name : names)
        entries[name] = testsupport::readFile(folder / name);
    return entries;
}

fs::path builtFile(const std::string& name)
{
    return fs::path(qEnvironmentVariable("TIRN_BIN_DIR").toStdString()) / name;
}

// One MirrantClient.so for the whole run, freed only after the application object is gone: the
// library's round buttons leave a key filter with the application, which must not outlive the
// library's code.
const MirrantClientDynamicInclude& loadedClient()
{
    static testsupport::TestFolder folder;
    static const std::unique_ptr<MirrantClientDynamicInclude> client = [] {
        fs::copy_file(builtFile("MirrantClient.so"), folder / "MirrantClient.so");
        return std::make_unique<MirrantClientDynamicInclude>(folder.path().string() + "/");
    }();
    return *client;
}

class WholeRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(workFolder_);
        fs::create_directories(diskette_);
        for (const char* library : {"Tirn1.so", "Tirnc.so", "impborl.so"})
            fs::copy_file(builtFile(library), programFolder_ + library);
        form_ = identify_test::validForm().bytes();
        root_.write("diskette/FORM.TXT", form_);
        qputenv("BREVANE_DRIVES", QByteArray::fromStdString("A=" + diskette_.string() + "/:removable"));
    }
    void TearDown() override
    {
        qunsetenv("BREVANE_DRIVES");
        qunsetenv("BREVANE_RECEPTION_HOST");
    }

    // Opens the main window pointed at the reception server's address, chooses drive A, sends,
    // declines the receipt, and chooses drive A again; the questions asked are returned.
    QStringList sendThroughTheWindow(const std::string& receptionAddress)
    {
        qputenv("BREVANE_RECEPTION_HOST", QByteArray::fromStdString(receptionAddress));
        const MirrantClientDynamicInclude& client = loadedClient();
        EXPECT_TRUE(client.usable());
        // The library's own server list would take precedence over the address the window sets.
        unsigned char noServerList[256];
        client::toShortString((root_ / "sem-lista.cfg").string(), noServerList, client::ShortStringMax);
        client.exports().DefineComCfgFile(noServerList);

        TfBrevanePrincipal window({programFolder_, workFolder_}, client);
        window.show();
        QCoreApplication::processEvents();
        auto* drives = window.findChild<QComboBox*>("cbxDrive");
        auto* send = window.findChild<QWidget*>("btnEnviar");
        EXPECT_EQ(drives->itemText(1), "A: ");

        ModalAnswerer answerer(std::chrono::seconds(60));
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        EXPECT_TRUE(send->isEnabled()) << "the form was not accepted: " << answerer.texts().join(" | ").toStdString();
        answerer.click(kMessageWindow, "btn_No");
        ModalAnswerer::clickChild(&window, "btnEnviar");
        EXPECT_TRUE(testsupport::waitUntil([&] { return answerer.pending() == 0; }, std::chrono::seconds(60)));

        answerer.click(kMessageWindow, "btn_No");
        drives->setCurrentIndex(1);
        emit drives->activated(1);
        EXPECT_TRUE(testsupport::waitUntil([&] { return answerer.pending() == 0; }));
        EXPECT_FALSE(send->isEnabled());
        EXPECT_TRUE(fs::is_empty(workFolder_));
        return answerer.texts();
    }

    // The package back on the diskette holds the header, the form and the server's protocol.
    void expectSentPackageOnTheDiskette()
    {
        const auto entries = entriesOf(diskette_ / "FORM.bvx", root_ / "expanded");
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries.at("FORM.TXT"), form_);
        EXPECT_NE(entries.at("header.cfg").find("Nome Arquivo=FORM.bvx"), std::string::npos);
        EXPECT_NE(entries.at("protocolo.rec").find(kProtocolNumber), std::string::npos) << entries.at("protocolo.rec");
    }

    testsupport::TestFolder root_;
    std::string programFolder_ = (root_ / "program").string() + "/";
    std::string workFolder_ = programFolder_ + "Trabalho/";
    fs::path diskette_ = root_ / "diskette";
    std::string form_;
};

// Starts the reception-server program on one of a few loopback addresses at the fixed port;
// the address it listens on, or empty.
std::string startReceptionServer(QProcess& process)
{
    const QString program = qEnvironmentVariable("TIRN_BIN_DIR") + "/reception-server";
    for (int host = 201; host < 211; ++host) {
        const std::string address = "127.0.0." + std::to_string(host);
        process.start(program, {"--listen", QString::fromStdString(address + ":" + std::to_string(kReceptionPort)),
                                "--protocol", QString::fromStdString("3=" + kProtocolNumber)});
        if (!process.waitForStarted(5000))
            return {};
        QByteArray output;
        for (int tries = 0; tries < 100 && process.state() == QProcess::Running; ++tries) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
            if (output.contains("Escutando em"))
                return address;
        }
        process.kill();
        process.waitForFinished(5000);
    }
    return {};
}

} // namespace

TEST_F(WholeRoadTest, FormGoesToTheReceptionServerProgramAndComesBackProtocolled)
{
    QProcess server;
    const std::string address = startReceptionServer(server);
    ASSERT_FALSE(address.empty()) << "the reception server did not start";

    const QStringList questions = sendThroughTheWindow(address);
    ASSERT_EQ(questions.size(), 2) << questions.join(" | ").toStdString();
    EXPECT_TRUE(questions[0].contains("O formulário foi enviado com sucesso. Deseja visualizar o recibo de envio agora?"));
    EXPECT_TRUE(questions[1].contains("Este formulário já foi enviado para o Tirn. Deseja visualizar o recibo de envio?"));
    expectSentPackageOnTheDiskette();

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    const QString log = QString::fromUtf8(server.readAllStandardOutput());
    for (const char* call : {"SendFile FORM.bvx", "SendDataPacket", "ValidFile válido", "Protocolate"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(call))) << call << " missing from:\n" << log.toStdString();
}

TEST_F(WholeRoadTest, ServerHoldsTheBytesThatWereSent)
{
    standins::ReceptionScript script;
    script.protocolFields[3] = kProtocolNumber;
    std::unique_ptr<standins::ReceptionServer> server;
    std::string address;
    for (int host = 211; host < 221 && !server; ++host) {
        address = "127.0.0." + std::to_string(host);
        try {
            server = std::make_unique<standins::ReceptionServer>(address, kReceptionPort, script);
        } catch (const std::exception&) {
        }
    }
    ASSERT_TRUE(server) << "no loopback address was free at the reception port";

    sendThroughTheWindow(address);
    expectSentPackageOnTheDiskette();
    const auto received = server->receivedFiles();
    ASSERT_EQ(received.count("FORM.bvx"), 1u);
    const auto& bytes = received.at("FORM.bvx");
    std::ofstream(root_ / "received.bvx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto sent = entriesOf(diskette_ / "FORM.bvx", root_ / "sent");
    sent.erase("protocolo.rec");
    EXPECT_EQ(entriesOf(root_ / "received.bvx", root_ / "received"), sent);
}
