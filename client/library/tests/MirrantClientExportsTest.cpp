// MirrantClient.so bound through dlopen/dlsym by a host that has its own QApplication.
#include "MirrantClientExports.h"

#include "ErrorMessage.h"
#include "ReceiptWindows.h"
#include "TestRun.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace mirranttest;

namespace {

class MirrantClientExportsTest : public LoadedLibraryTest {
protected:
    void defineServer() { mc.DefineComServer(Short("127.0.0.1"), 2001, 0); }
};
using MirrantClientExportsChild = MirrantClientExportsTest;

} // namespace

TEST_F(MirrantClientExportsTest, ExportsTheThirteenOperationsAndNothingElse)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {"-D", "--defined-only", QString::fromStdString(libraryPath())});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList code;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() == 3 && (parts[1] == "T" || parts[1] == "W"))
            code << parts[2];
    }
    code.sort();
    // Written out here, not taken from the library's own list of names.
    QStringList expected = {"SendFile", "FileSent", "GetFile", "GetFormStatus", "GetComLastConnectionInfo",
                            "DefineComServer", "DefineComCfgFile", "DefineComProtocolData",
                            "DefineComInstitutionName", "DefineComInstitutionLogo", "DefineComHelpFile",
                            "DefineComReceiptFooter", "PrintComReceipt"};
    expected.sort();
    EXPECT_EQ(code, expected);
}

TEST_F(MirrantClientExportsTest, NoConnectionDataGives27)
{
    const std::string package = folder.write("PEDIDO.bvx", "x").string();
    unsigned char result = 0;
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.SendFile(Short(package), 1); }),
              "Os dados para conexão com o computador receptor de arquivos estão incorretos.");
    EXPECT_EQ(result, MIRRANT_NO_CONNECTION_DATA);

    std::vector<MirrantVariant> info(14, MirrantVariant{});
    const MirrantVariant clientInfo = arrayVariant(1, info);
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.GetFile(Short("PEDIDO.bvx"), &clientInfo); }),
              "Os dados para conexão com o computador emissor de arquivos estão incorretos.");
    EXPECT_EQ(result, MIRRANT_NO_CONNECTION_DATA);

    unsigned char status = 77;
    EXPECT_EQ(mc.GetFormStatus(Short("Bolsa"), Short("1.0"), &status), MIRRANT_NO_CONNECTION_DATA);
    EXPECT_EQ(status, 77);

    // Port 0 with a host is still no connection data; a server list file is.
    mc.DefineComServer(Short("127.0.0.1"), 0, 1);
    EXPECT_EQ(mc.GetFormStatus(Short("Bolsa"), Short("1.0"), &status), MIRRANT_NO_CONNECTION_DATA);
    mc.DefineComCfgFile(Short(folder.write("lista.cfg", "\x0e").string()));
    EXPECT_EQ(mc.GetFormStatus(Short(" "), Short("1.0"), &status), MIRRANT_FORM_NOT_GIVEN);
}

TEST_F(MirrantClientExportsTest, MissingFileToSendGives7)
{
    defineServer();
    const std::string missing = (folder.path() / "NADA.bvx").string();
    unsigned char result = 0;
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.SendFile(Short(missing), 1); }),
              "O arquivo a ser enviado (" + missing + ") não existe.");
    EXPECT_EQ(result, MIRRANT_FILE_MISSING);
    // A folder is not a file to send.
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.SendFile(Short(folder.path().string()), 1); }),
              "O arquivo a ser enviado (" + folder.path().string() + ") não existe.");
    EXPECT_EQ(result, MIRRANT_FILE_MISSING);
}

TEST_F(MirrantClientExportsTest, AFileThatIsNoPackageEndsWhereItsReadingFails)
{
    // The resend check reads the file as an archive first: a file long enough for an archive's
    // header and first record fails that search; a shorter one reads as an archive without the
    // record, and then fails where its header is looked for.
    defineServer();
    const std::string form = "Formulario Eletronico do Tirn\r\nFETIRN203\r\nC\r\n101\r\n" + std::string(400, 'x');
    const std::string search = "Erro ao procurar o arquivo de protocolo durante a verificação de reenvio do arquivo. "
                               "Esta operação será cancelada.";
    const std::string extract = "Erro ao extrair o arquivo de header durante validação do arquivo a ser enviado. "
                                "Esta operação será cancelada..";
    const std::string process = "Erro ao processar o arquivo de header durante validação do arquivo a ser enviado. "
                                "Esta operação será cancelada..";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
        unsigned char result;
    };
    const Case cases[] = {
        {"a raw form file", form, search, MIRRANT_PROTOCOL_SEARCH_FAILED},
        {"46 bytes of junk", std::string(46, 'z'), search, MIRRANT_PROTOCOL_SEARCH_FAILED},
        {"45 bytes of junk", std::string(45, 'z'), extract, MIRRANT_HEADER_EXTRACTION_FAILED},
        {"21 bytes of junk", std::string(21, 'z'), extract, MIRRANT_HEADER_EXTRACTION_FAILED},
        {"20 bytes of junk", std::string(20, 'z'), process, MIRRANT_HEADER_PROCESSING_FAILED},
        {"an empty file", "", process, MIRRANT_HEADER_PROCESSING_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder.write("FORM.bvx", c.bytes).string();
        unsigned char result = 0;
        EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.SendFile(Short(file), 1); }), c.message);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(testsupport::readFile(file), c.bytes);
    }
}

TEST_F(MirrantClientExportsTest, MalformedClientInfoGives28)
{
    defineServer();
    std::vector<MirrantVariant> thirteen(13, MirrantVariant{});
    std::vector<MirrantVariant> fifteen(15, MirrantVariant{});
    const MirrantVariant cases[] = {arrayVariant(1, thirteen), arrayVariant(1, fifteen), textVariant("x"),
                                    MirrantVariant{}};
    for (const MirrantVariant& info : cases) {
        unsigned char result = 0;
        EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.GetFile(Short("PEDIDO.bvx"), &info); }),
                  "As informações do cliente que deseja fazer o download estão incorretas.");
        EXPECT_EQ(result, MIRRANT_CLIENT_INFO_MALFORMED);
    }
    unsigned char result = 0;
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.GetFile(Short("PEDIDO.bvx"), nullptr); }),
              "As informações do cliente que deseja fazer o download estão incorretas.");
    EXPECT_EQ(result, MIRRANT_CLIENT_INFO_MALFORMED);
}

TEST_F(MirrantClientExportsTest, BlankFormTypeOrVersionGives29WithoutMessage)
{
    defineServer();
    testsupport::ModalAnswerer none; // any window would fail the test
    for (const auto& [type, version] : std::vector<std::pair<std::string, std::string>>{
             {"  ", "1.0"}, {"Bolsa", ""}, {"", ""}, {"\t", "2.0"}, {"Bolsa", " \r\n"}}) {
        unsigned char status = 9;
        EXPECT_EQ(mc.GetFormStatus(Short(type), Short(version), &status), MIRRANT_FORM_NOT_GIVEN) << type;
        EXPECT_EQ(status, 9);
    }
}

TEST_F(MirrantClientExportsTest, LastConnectionInfoIsEmptyBeforeAnyConnection)
{
    // The library this program shares may have connected in an earlier case; a copy under
    // another path is loaded afresh, so nothing has connected through it yet.
    const auto copy = folder / "MirrantClient.so";
    std::filesystem::copy_file(libraryPath(), copy);
    platform::LibraryHandle library = platform::loadLibrary(copy.string());
    ASSERT_NE(library, nullptr);
    Exports fresh;
    ASSERT_TRUE(bind(fresh, [&](const std::string& name) { return platform::procedureAddress(library, name); }));

    unsigned char host[256];
    std::fill(std::begin(host), std::end(host), 0xAA);
    int32_t port = 99;
    fresh.GetComLastConnectionInfo(host, 255, &port);
    EXPECT_EQ(host[0], 0);
    EXPECT_EQ(host[1], 0xAA); // nothing written past the length
    EXPECT_EQ(port, 0);
    fresh.GetComLastConnectionInfo(nullptr, 3, nullptr);
    EXPECT_TRUE(platform::freeLibrary(library));
}

TEST_F(MirrantClientExportsTest, DefineOperationsTakeAnyArgumentWithoutFailing)
{
    std::vector<MirrantVariant> items(14, textVariant("campo"));
    const MirrantVariant good = arrayVariant(1, items);
    MirrantVariant broken = arrayVariant(1, items);
    broken.value.array.items = nullptr;
    MirrantVariant huge = arrayVariant(1, items);
    huge.value.array.high = 0x7fffffff;
    MirrantVariant unknown{};
    unknown.type = 0x7777;
    MirrantVariant null{};
    null.type = MIRRANT_VT_NULL;
    const MirrantVariant* const arguments[] = {&good, &broken, &huge, &unknown, &null, nullptr};
    for (const MirrantVariant* v : arguments) {
        mc.DefineComProtocolData(v);
        mc.DefineComReceiptFooter(v);
    }
    mc.DefineComInstitutionName(Short("a Agência"));
    mc.DefineComInstitutionLogo(Short("logo.bmp"));
    mc.DefineComHelpFile(Short(std::string(255, 'h')));
    mc.DefineComInstitutionName(nullptr);
    mc.DefineComServer(nullptr, -1, 255);
    mc.DefineComCfgFile(nullptr);
    mc.DefineComInstitutionName(Short("o Tirn"));

    // The server settings are seen by the connection-data check at once.
    unsigned char status = 0;
    EXPECT_EQ(mc.GetFormStatus(Short(""), Short(""), &status), MIRRANT_NO_CONNECTION_DATA);
    defineServer();
    EXPECT_EQ(mc.GetFormStatus(Short(""), Short(""), &status), MIRRANT_FORM_NOT_GIVEN);
}

TEST_F(MirrantClientExportsTest, UnexpectedFailuresStopAtTheExport)
{
    defineServer();
    std::vector<MirrantVariant> items(14, MirrantVariant{});
    MirrantVariant broken = arrayVariant(1, items);
    broken.value.array.items = nullptr;
    EXPECT_EQ(mc.GetFile(Short("PEDIDO.bvx"), &broken), MIRRANT_UNEXPECTED_FAILURE);
    // Without a name the receipt shows the protocol data the library holds.
    testsupport::ModalAnswerer answerer;
    client::testing::ClosePreview(answerer);
    client::testing::ClosePreview(answerer);
    mc.PrintComReceipt(nullptr);
    mc.PrintComReceipt(Short("   "));
    EXPECT_EQ(answerer.pending(), 0);
}

// Run only by the next test, inside a private mount namespace: the package lies on a full file system.
TEST_F(MirrantClientExportsChild, FullFolderGives24NamingTheFolder)
{
    const QByteArray full = qgetenv("MIRRANT_FULL_FOLDER");
    if (full.isEmpty())
        GTEST_SKIP() << "runs only inside the mount namespace of NoFreeSpaceIsJudgedOnTheFilesOwnFolder";
    defineServer();
    const std::string package = full.toStdString() + "/PEDIDO.bvx";
    unsigned char result = 0;
    EXPECT_EQ(testsupport::errorMessageOf([&] { result = mc.SendFile(Short(package), 1); }),
              "Não existe espaço suficiente no drive '" + full.toStdString() +
                  "' para gravar o recibo de envio do arquivo.");
    EXPECT_EQ(result, MIRRANT_NO_FREE_SPACE);
}

TEST_F(MirrantClientExportsTest, NoFreeSpaceIsJudgedOnTheFilesOwnFolder)
{
    const QString full = QString::fromStdString((folder.path() / "cheio").string());
    const QString script = QStringLiteral(
        "set -e; mkdir -p \"$1\"; mount -t tmpfs -o size=64k tmpfs \"$1\"; echo x > \"$1/PEDIDO.bvx\"; "
        "dd if=/dev/zero of=\"$1/enchimento\" bs=4096 2>/dev/null || true; "
        "MIRRANT_FULL_FOLDER=\"$1\" exec \"$2\" --gtest_filter=MirrantClientExportsChild.FullFolderGives24NamingTheFolder");
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "sh", "-c", script, "sh", full,
                                          QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromUtf8(run.readAll());
    if (output.contains("mount:") || output.contains("unshare:"))
        GTEST_SKIP() << "no private tmpfs here: " << output.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(testsupport::childPassedOneCase(output.toStdString())) << output.toStdString();
}

TEST(MirrantClientUnload, FreedLibraryLeavesNoKeyFilterWithTheApplication)
{
    // A copy under another path is a library of its own, loaded and freed here alone.
    testsupport::TestFolder folder;
    const auto copy = folder / "MirrantClient.so";
    std::filesystem::copy_file(libraryPath(), copy);
    platform::LibraryHandle library = platform::loadLibrary(copy.string());
    ASSERT_NE(library, nullptr);
    Exports own;
    ASSERT_TRUE(bind(own, [&](const std::string& name) { return platform::procedureAddress(library, name); }));
    own.DefineComServer(Short("127.0.0.1"), 2001, 0);
    // The message window's round buttons install the library's Enter-key filter.
    const std::string missing = (folder.path() / "NADA.bvx").string();
    EXPECT_FALSE(testsupport::errorMessageOf([&] { own.SendFile(Short(missing), 1); }).empty());
    ASSERT_TRUE(platform::freeLibrary(library));

    QWidget window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Return);
    SUCCEED();
}
