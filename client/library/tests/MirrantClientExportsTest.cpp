// MirrantClient.so bound through dlopen/dlsym by a host that has its own QApplication.
#include "MirrantClientExports.h"

#include "ChildRun.h"
#include "ErrorMessage.h"
#include "PackageSteps.h"
#include "ReceiptWindows.h"
#include "ReceptionServer.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace mirranttest;
using standins::ReceptionScript;
using standins::ReceptionServer;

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
    const std::string full = (folder.path() / "cheio").string();
    const std::string script = "mkdir -p '" + full + "' && mount -t tmpfs -o size=64k tmpfs '" + full
        + "' || exit 77; echo x > '" + full + "/PEDIDO.bvx'; dd if=/dev/zero of='" + full
        + "/enchimento' bs=4096 2>/dev/null; echo MOUNTED; MIRRANT_FULL_FOLDER='" + full
        + "' exec \"$0\" --gtest_filter=MirrantClientExportsChild.FullFolderGives24NamingTheFolder";
    testsupport::expectMountedRunPasses(script, "root and unshare");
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

// ---- out values of successful calls --------------------------------------------------------------

namespace {

// What a successful call gave back through the exports, read by the host as any caller would.
struct OutValues {
    int result = -1;          // the export's result code
    int status = -1;          // GetFormStatus: *status (-1: not asked)
    std::string host;         // GetComLastConnectionInfo after the call: the host's short string
    std::int32_t port = -1;   // and the port
    std::string moved;        // the file moved, as the receiving end keeps it (empty: none moved)
    int sentAfter = -1;       // SendFile: FileSent on the same package afterwards (-1: not asked)
    bool operator==(const OutValues&) const = default;
};

void PrintTo(const OutValues& v, std::ostream* os)
{
    // The moved bytes in short: their count, the first few and a sum, enough to tell two files apart.
    std::uint32_t sum = 0;
    for (const char byte : v.moved)
        sum = sum * 31 + static_cast<unsigned char>(byte);
    *os << "{result " << v.result << ", status " << v.status << ", host \"" << v.host << "\", port " << v.port
        << ", moved " << v.moved.size() << " bytes [" << std::hex;
    for (std::size_t i = 0; i < v.moved.size() && i < 6; ++i)
        *os << (i ? " " : "") << int(static_cast<unsigned char>(v.moved[i]));
    *os << "] sum " << sum << std::dec << ", FileSent afterwards " << v.sentAfter << "}";
}

// What the caller's variables hold before a call: values no successful call gives, so whatever the
// library wrote (or failed to write) shows.
constexpr unsigned char Untouched = 0xAA;
constexpr unsigned char StatusBefore = 99;
constexpr std::int32_t PortBefore = 99;

// The bytes the stand-in serves for a download: more than two blocks, the last one partial.
std::string servedBytes()
{
    std::string bytes(1300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13 + 5);
    return bytes;
}

constexpr const char* Download = "saida-exportacoes.dat";

class ExportOutValues;

struct OutCase {
    const char* name;
    const char* address; // the stand-in's own loopback address, so no earlier row's connection passes for it
    std::function<void(ReceptionScript&)> script;
    std::function<OutValues(ExportOutValues&)> call;
    // Built from the stand-in's port and what the row gave it, never from what the library answered.
    std::function<OutValues(const ExportOutValues&)> expected;
};

void PrintTo(const OutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExportOutValues : public LoadedLibraryTest, public ::testing::WithParamInterface<OutCase> {
public:
    // A successful send or receive closes its window itself: one still open after this long is
    // reported with what it shows, then cancelled (or closed) so the call returns.
    static constexpr std::chrono::seconds WindowBound{30};

    void SetUp() override
    {
        LoadedLibraryTest::SetUp();
        answerer.always(QStringLiteral("fMirrantClient"), [](QWidget*) {});
        answerer.stopWith(QStringLiteral("fMirrantClient"), QStringLiteral("btnCancelar"));
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(downloadPath(), ignored);
    }

    std::int32_t serverPort() const { return server->port(); }

    // GetFormStatus for the form of the package, then the last connection.
    OutValues formStatus(std::int32_t maxLen = 255)
    {
        OutValues v;
        unsigned char status = StatusBefore;
        v.result = mc.GetFormStatus(Short("BOL"), Short("1.0"), &status);
        v.status = status;
        readLastConnection(v, maxLen);
        return v;
    }

    // The same after a call to this server that connected, which the new call must clear.
    OutValues formStatusAfterAConnection()
    {
        const std::shared_ptr<const ReceptionScript> asked = server->script();
        ReceptionScript answering = *asked;
        answering.statusByOperation.clear();
        server->setScript(answering);
        unsigned char status = StatusBefore;
        EXPECT_EQ(mc.GetFormStatus(Short("BOL"), Short("1.0"), &status), MIRRANT_OK) << "the earlier call";
        server->setScript(*asked);
        return formStatus();
    }

    OutValues getFile()
    {
        std::vector<MirrantVariant> items(14, MirrantVariant{});
        items[4] = textVariant("BOL");
        items[5] = textVariant("Bolsa de Iniciação");
        items[6] = textVariant("1.0");
        items[8] = textVariant("12345678901");
        items[10] = textVariant("José da Conceição");
        items[13].type = MIRRANT_VT_BOOL;
        items[13].value.boolean = -1;
        const MirrantVariant clientInfo = arrayVariant(1, items);
        OutValues v;
        v.result = mc.GetFile(Short(Download), &clientInfo);
        v.moved = testsupport::readFile(downloadPath());
        readLastConnection(v, 255);
        return v;
    }

    OutValues sendFile()
    {
        const auto header =
            folder.write("conteudo/header.cfg", package_steps::headerBytes(package_steps::completeHeader()));
        const auto form = folder.write("conteudo/PEDIDO.TXT", std::string(2500, 'f'));
        const auto package = folder / "abc.bvx";
        package_steps::makePackage({header, form}, package);
        packageBytes = testsupport::readFile(package);
        OutValues v;
        v.result = mc.SendFile(Short(package.string()), 1);
        const auto received = server->receivedFiles();
        if (const auto kept = received.find("abc.bvx"); kept != received.end())
            v.moved.assign(kept->second.begin(), kept->second.end());
        readLastConnection(v, 255);
        v.sentAfter = mc.FileSent(Short(package.string()));
        return v;
    }

    // The host's folder, where a download lands.
    static std::filesystem::path downloadPath()
    {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / Download;
    }

    std::unique_ptr<ReceptionServer> server;
    std::string packageBytes;

private:
    void readLastConnection(OutValues& v, std::int32_t maxLen)
    {
        unsigned char host[256];
        std::fill(std::begin(host), std::end(host), Untouched);
        std::int32_t port = PortBefore;
        mc.GetComLastConnectionInfo(host, maxLen, &port);
        v.host.assign(reinterpret_cast<const char*>(host + 1), host[0]);
        v.port = port;
        if (host[0] < 255) {
            EXPECT_EQ(host[host[0] + 1], Untouched) << "written past the host's length " << int(host[0]);
        }
    }

    testsupport::ModalAnswerer answerer{WindowBound};
};

// Every export that gives a value back beyond its result code, after a call the stand-in lets
// succeed. GetFile's client information is the caller's and is never written back, so what
// GetFile gives is the file it writes.
TEST_P(ExportOutValues, AreWhatTheServerGave)
{
    const OutCase& c = GetParam();
    ReceptionScript script;
    script.blockSize = 512;
    c.script(script);
    server = std::make_unique<ReceptionServer>(c.address, 0, script);
    mc.DefineComServer(Short(c.address), server->port(), 1);

    const OutValues seen = c.call(*this);

    EXPECT_EQ(seen, c.expected(*this));
}

// Success, and the last connection read back as host (the stand-in's address, cut where the row cuts it)
// and the stand-in's port.
OutValues connectedTo(const char* host, const ExportOutValues& t)
{
    OutValues v;
    v.result = MIRRANT_OK;
    v.host = host;
    v.port = t.serverPort();
    return v;
}

OutValues withStatus(OutValues v, int status)
{
    v.status = status;
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportOutValues,
    ::testing::Values(
        OutCase{"FormStatusIsTheServersAnswer", "127.0.0.2", [](ReceptionScript& s) { s.formStatus = 3; },
                [](ExportOutValues& t) { return t.formStatus(); },
                [](const ExportOutValues& t) { return withStatus(connectedTo("127.0.0.2", t), 3); }},
        // 510 = 0x1FE: the status byte is the answer's low byte.
        OutCase{"FormStatusKeepsTheLowByte", "127.0.0.3", [](ReceptionScript& s) { s.formStatus = 510; },
                [](ExportOutValues& t) { return t.formStatus(); },
                [](const ExportOutValues& t) { return withStatus(connectedTo("127.0.0.3", t), 254); }},
        // Server status 10 is a form the server does not take: 4, and no connection to recall.
        OutCase{"FormNotTakenIsFour", "127.0.0.4", [](ReceptionScript& s) { s.statusByOperation[5] = 10; },
                [](ExportOutValues& t) { return t.formStatusAfterAConnection(); },
                [](const ExportOutValues&) {
                    OutValues v = withStatus({}, 4);
                    v.result = MIRRANT_OK;
                    v.port = 0;
                    return v;
                }},
        OutCase{"LastHostCutToMaxLen", "127.0.0.5", [](ReceptionScript& s) { s.formStatus = 1; },
                [](ExportOutValues& t) { return t.formStatus(3); },
                [](const ExportOutValues& t) { return withStatus(connectedTo("127", t), 1); }},
        // 0x105: only the low byte, 5, bounds the host.
        OutCase{"LastHostCutToTheLowByteOfMaxLen", "127.0.0.6", [](ReceptionScript& s) { s.formStatus = 2; },
                [](ExportOutValues& t) { return t.formStatus(0x105); },
                [](const ExportOutValues& t) { return withStatus(connectedTo("127.0", t), 2); }},
        OutCase{"GetFileWritesTheServedFile", "127.0.0.7",
                [](ReceptionScript& s) {
                    const std::string bytes = servedBytes();
                    s.files[Download].assign(bytes.begin(), bytes.end());
                },
                [](ExportOutValues& t) { return t.getFile(); },
                [](const ExportOutValues& t) {
                    OutValues v = connectedTo("127.0.0.7", t);
                    v.moved = servedBytes();
                    return v;
                }},
        OutCase{"SendFileDeliversAndRecordsThePackage", "127.0.0.8", [](ReceptionScript&) {},
                [](ExportOutValues& t) { return t.sendFile(); },
                [](const ExportOutValues& t) {
                    OutValues v = connectedTo("127.0.0.8", t);
                    v.moved = t.packageBytes;
                    v.sentAfter = MIRRANT_ALREADY_SENT;
                    return v;
                }}),
    [](const ::testing::TestParamInfo<OutCase>& info) { return std::string(info.param.name); });

} // namespace
