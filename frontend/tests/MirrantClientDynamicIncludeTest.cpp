// Binding MirrantClient.so from the program folder: complete, incomplete, missing, and the real one.
#include "frontend/MirrantClientDynamicInclude.h"

#include "TestFolder.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using frontend::MirrantClientDynamicInclude;
namespace fs = std::filesystem;

namespace {

std::string folderOf(const char* path)
{
    return std::string(path) + "/";
}

std::string shortString(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

} // namespace

TEST(MirrantClientDynamicInclude, CompleteLibraryBindsAllThirteenAndCallsGoThrough)
{
    testsupport::TestFolder folder;
    const auto log = folder / "calls.log";
    // Read by the fake library: calls are appended to this log, and each "Name=value" pair scripts
    // what that export returns, so FileSent gives 3 and SendFile gives 8 below.
    qputenv("FAKE_MIRRANT_LOG", log.c_str());
    qputenv("FAKE_MIRRANT_RESULTS", "FileSent=3;SendFile=8");
    {
        // Ends with "/" because the constructor joins this folder directly with the library name.
        MirrantClientDynamicInclude client(folderOf(FAKE_MIRRANT_COMPLETE));
        EXPECT_EQ(client.CheckMirrantClientLibrary(), std::nullopt);
        EXPECT_TRUE(client.usable());
        const auto& e = client.exports();
        const void* bound[] = {
            reinterpret_cast<const void*>(e.SendFile), reinterpret_cast<const void*>(e.FileSent),
            reinterpret_cast<const void*>(e.GetFile), reinterpret_cast<const void*>(e.GetFormStatus),
            reinterpret_cast<const void*>(e.GetComLastConnectionInfo),
            reinterpret_cast<const void*>(e.DefineComServer), reinterpret_cast<const void*>(e.DefineComCfgFile),
            reinterpret_cast<const void*>(e.DefineComProtocolData),
            reinterpret_cast<const void*>(e.DefineComInstitutionName),
            reinterpret_cast<const void*>(e.DefineComInstitutionLogo),
            reinterpret_cast<const void*>(e.DefineComHelpFile),
            reinterpret_cast<const void*>(e.DefineComReceiptFooter),
            reinterpret_cast<const void*>(e.PrintComReceipt)};
        // All thirteen slots must be bound; a single null slot fails the case.
        for (const void* slot : bound)
            EXPECT_NE(slot, nullptr);

        const std::string package = shortString("/media/a/form.bvx");
        EXPECT_EQ(e.FileSent(reinterpret_cast<const unsigned char*>(package.data())), 3);
        EXPECT_EQ(e.SendFile(reinterpret_cast<const unsigned char*>(package.data()), 1), 8);
        e.PrintComReceipt(reinterpret_cast<const unsigned char*>(package.data()));
    }
    // Unset only after the inner scope has destroyed the client, so no later test loads the fake
    // with these settings.
    qunsetenv("FAKE_MIRRANT_LOG");
    qunsetenv("FAKE_MIRRANT_RESULTS");
    // One line per call, in call order, each with the name and the unprefixed path.
    EXPECT_EQ(testsupport::readFile(log),
              "FileSent /media/a/form.bvx\nSendFile /media/a/form.bvx\nPrintComReceipt /media/a/form.bvx\n");
}

TEST(MirrantClientDynamicInclude, LibraryWithoutTheLastExportIsOutdated)
{
    MirrantClientDynamicInclude client(folderOf(FAKE_MIRRANT_INCOMPLETE));
    EXPECT_FALSE(client.usable());
    EXPECT_EQ(client.CheckMirrantClientLibrary(),
              "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja atualizada.");
    // Binding stops at the first missing name, after the twelve before it.
    EXPECT_NE(client.exports().DefineComReceiptFooter, nullptr);
    // PrintComReceipt is the last of the thirteen names, so it is the one left unbound.
    EXPECT_EQ(client.exports().PrintComReceipt, nullptr);
}

TEST(MirrantClientDynamicInclude, LibraryIsLookedForOnlyInTheProgramFolder)
{
    // The working folder holds a library; the program folder does not.
    testsupport::TestFolder programFolder;
    const QString saved = QDir::currentPath();
    // The working folder now holds a complete library, so a lookup there would succeed and make
    // this case pass wrongly.
    ASSERT_TRUE(QDir::setCurrent(FAKE_MIRRANT_COMPLETE));
    MirrantClientDynamicInclude client(programFolder.path().string() + "/");
    // Restored right after construction; the checks below still see the outcome because the
    // library is bound as the client is made.
    QDir::setCurrent(saved);
    EXPECT_FALSE(client.usable());
    EXPECT_EQ(client.CheckMirrantClientLibrary(),
              "Erro ao carregar a biblioteca MirrantClient.so. Certifique-se de que ela esteja instalada "
              "no diretório '" + programFolder.path().string() + "/'.");
}

TEST(MirrantClientDynamicInclude, RealLibraryIsComplete)
{
    // The real build's program folder comes from the environment; both assertions stop the case
    // with a message instead of a misleading load error.
    const QByteArray binFolder = qgetenv("TIRN_BIN_DIR");
    ASSERT_FALSE(binFolder.isEmpty()) << "TIRN_BIN_DIR names no program folder";
    ASSERT_TRUE(fs::exists(binFolder.toStdString() + "/MirrantClient.so")) << "MirrantClient.so is not built";
    MirrantClientDynamicInclude client(binFolder.toStdString() + "/");
    EXPECT_EQ(client.CheckMirrantClientLibrary(), std::nullopt);
}
