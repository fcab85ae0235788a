// MirrantClient.so bound through dlopen/dlsym by a plain host that never creates a QApplication.
#include "MirrantClientExports.h"

#include "TestFolder.h"
#include "TestRun.h"
#include "compression/QorCompress.h"
#include "platform/ExeFolder.h"
#include "platform/DynamicLibrary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

using namespace mirranttest;

namespace {

// Answers the library's message windows from a thread of its own, since this host runs no
// event loop: it posts to whatever application the library created a request to read and
// close the active modal window.
class MessageCloser {
public:
    MessageCloser()
        : thread_([this] { run(); })
    {
    }
    ~MessageCloser()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> texts()
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    void run()
    {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [this] { closeModal(); }, Qt::QueuedConnection);
        }
    }
    void closeModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto* label = modal->findChild<QLabel*>(QStringLiteral("Message"));
        {
            std::lock_guard lock(mutex_);
            texts_.push_back(label ? label->text().toStdString() : std::string());
        }
        modal->close();
    }

    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

using MirrantClientHostTest = LoadedLibraryTest;
using MirrantClientHostChild = LoadedLibraryTest;

// Clears every variable a window system could be found through.
void forgetDisplays()
{
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
}

// The child of the no-display test: 0 when the library fails clearly, else the step that did not.
int sendWithoutADisplay(const testsupport::TestFolder& folder)
{
    const std::string package = folder.write("PEDIDO.bvx", "x").string();
    Exports mc;
    platform::LibraryHandle library = platform::loadLibrary(libraryPath());
    if (!library || !bind(mc, [&](const std::string& name) { return platform::procedureAddress(library, name); }))
        return 10;
    mc.DefineComCfgFile(Short((folder.path() / "none.cfg").string()));
    // A message that cannot be shown goes to the error output; the code stands.
    if (mc.SendFile(Short(package), 1) != MIRRANT_NO_CONNECTION_DATA)
        return 11;
    // The transfer window cannot be shown at all: an unexpected failure.
    mc.DefineComServer(Short("127.0.0.1"), 2001, 0);
    if (mc.SendFile(Short(package), 1) != MIRRANT_UNEXPECTED_FAILURE)
        return 12;
    if (QCoreApplication::instance())
        return 13;
    return 0;
}

// Runs one case of this program's Child suite in a process of its own, with `environment`
// ("NAME='value' " pairs) before the command; the output goes to a file of `folder`.
std::pair<int, std::string> runChildCase(const std::string& program, const std::string& testCase,
                                         const testsupport::TestFolder& folder, const std::string& environment = "")
{
    const std::string output = (folder.path() / (testCase + ".txt")).string();
    const std::string command = environment + "'" + program + "' --gtest_filter=MirrantClientHostChild." + testCase +
                                " > '" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    return {status, testsupport::readFile(output)};
}

// The application the library creates lasts as long as the process: a case about when it is
// created runs in a fresh process of this program.
void expectPassesInAFreshProcess(const std::string& testCase, const testsupport::TestFolder& folder)
{
    const auto [status, output] = runChildCase(platform::exeFolder() + "client_mirrant_client_host_test", testCase, folder);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(testsupport::childPassedOneCase(output)) << output;
}

} // namespace

TEST_F(MirrantClientHostTest, OperationsWithoutWindowsCreateNoApplication)
{
    expectPassesInAFreshProcess("OperationsWithoutWindowsCreateNoApplication", folder);
}

TEST_F(MirrantClientHostTest, TheLibraryCreatesItsApplicationOnFirstNeed)
{
    expectPassesInAFreshProcess("TheLibraryCreatesItsApplicationOnFirstNeed", folder);
}

// Run only by the test of the same name, in a fresh process.
TEST_F(MirrantClientHostChild, OperationsWithoutWindowsCreateNoApplication)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "runs only in a process of its own";
    std::vector<MirrantVariant> items(14, textVariant("x"));
    const MirrantVariant data = arrayVariant(1, items);
    mc.DefineComProtocolData(&data);
    mc.DefineComReceiptFooter(&data);
    mc.DefineComInstitutionName(Short("o Tirn"));
    mc.DefineComInstitutionLogo(Short(""));
    mc.DefineComHelpFile(Short(""));
    unsigned char host[256] = {};
    int32_t port = -1;
    mc.GetComLastConnectionInfo(host, 255, &port);
    EXPECT_EQ(port, 0);
    unsigned char status = 0;
    EXPECT_EQ(mc.GetFormStatus(Short("Bolsa"), Short("1.0"), &status), MIRRANT_NO_CONNECTION_DATA);
    mc.DefineComServer(Short("127.0.0.1"), 2001, 0);
    EXPECT_EQ(mc.GetFormStatus(Short("  "), Short("1.0"), &status), MIRRANT_FORM_NOT_GIVEN);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// Run only by the test of the same name, in a fresh process.
TEST_F(MirrantClientHostChild, TheLibraryCreatesItsApplicationOnFirstNeed)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "runs only in a process of its own";
    MessageCloser closer;
    const std::string package = folder.write("PEDIDO.bvx", "x").string();
    EXPECT_EQ(mc.SendFile(Short(package), 1), MIRRANT_NO_CONNECTION_DATA);
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    ASSERT_EQ(closer.texts().size(), 1u);
    EXPECT_EQ(closer.texts()[0], "Os dados para conexão com o computador receptor de arquivos estão incorretos.");

    // Later calls reuse it.
    mc.DefineComServer(Short("127.0.0.1"), 2001, 0);
    EXPECT_EQ(mc.SendFile(Short((folder.path() / "NADA.bvx").string()), 1), MIRRANT_FILE_MISSING);
    EXPECT_EQ(closer.texts().size(), 2u);
}

TEST(MirrantClientNoDisplayTest, FailsClearlyWithoutADisplay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process starts afresh: no application, no display, a fresh library.
    EXPECT_EXIT(
        {
            forgetDisplays();
            int code = 0;
            {
                // Gone before the exit, which runs no destructor of this scope.
                testsupport::TestFolder folder;
                code = sendWithoutADisplay(folder);
            }
            std::exit(code);
        },
        ::testing::ExitedWithCode(0),
        "computador receptor de arquivos estão incorretos.(.|\n)*não há tela disponível");
}

// Run only by the next test, from a copy of this program in a folder whose "Trabalho" is a file.
TEST_F(MirrantClientHostChild, InsideAProgramFolderWithoutRoomForTheWorkFolder)
{
    const QByteArray package = qgetenv("MIRRANT_SENT_PACKAGE");
    if (package.isEmpty())
        GTEST_SKIP() << "runs only from the copy made by NoWorkFolderGives16";
    MessageCloser closer;
    EXPECT_EQ(mc.FileSent(Short(package.toStdString())), MIRRANT_WORK_FOLDER_FAILED);
    ASSERT_EQ(closer.texts().size(), 1u);
    EXPECT_EQ(closer.texts()[0], "Erro ao criar o diretório temporário de trabalho. Esta operação será cancelada.");
}

TEST_F(MirrantClientHostTest, NoWorkFolderGives16)
{
    namespace fs = std::filesystem;
    const fs::path program = folder.path() / "host";
    fs::copy_file(platform::exeFolder() + "client_mirrant_client_host_test", program);
    folder.write("Trabalho", "a file where the work folder should be");
    const std::vector<std::string> files = {folder.write("pacote/header.cfg", "[Documento]\r\n").string(),
                                            folder.write("pacote/PEDIDO.TXT", "FETIRN2\r\n").string(),
                                            folder.write("pacote/protocolo.rec", "[Documento]\r\n").string()};
    const std::string package = (folder.path() / "PEDIDO.bvx").string();
    compression::qor::CreateArchiveFromFiles(files, (folder.path() / "pacote").string(), package, true);

    const auto [status, output] = runChildCase(program.string(), "InsideAProgramFolderWithoutRoomForTheWorkFolder",
                                               folder, "MIRRANT_SENT_PACKAGE='" + package + "' ");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(testsupport::childPassedOneCase(output)) << output;
}
