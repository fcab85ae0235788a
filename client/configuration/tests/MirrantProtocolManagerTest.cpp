// The protocol step on real packages: record written and added, found again, read back.
#include "client/configuration/MirrantProtocolManager.h"

#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"

#include "PackageSteps.h"
#include "RaisedMessage.h"
#include "TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using client::TMirrantProtocolManager;
using client::TValidationManager;
using package_steps::entriesOf;
using package_steps::makePackage;
using raised_message::messageOf;
using testsupport::TestFolder;

// The fixture builds abc.bvx from a header and one form file laid out in "prep". It never creates
// the work folder "Trabalho", so tests can check whether the code under test made it.
class ProtocolFixture : public testing::Test {
protected:
    ProtocolFixture()
    {
        std::filesystem::create_directories(folder / "prep");
        makePackage({folder.write("prep/header.cfg", package_steps::headerBytes(package_steps::completeHeader())),
                     folder.write("prep/abc.txt", "formulário")},
                    package);
    }
    // The managers receive the folder with a trailing separator, and record() appends the record
    // name straight onto that prefix.
    std::string workFolder() const { return (folder / "Trabalho").string() + "/"; }
    std::string record() const { return workFolder() + "protocolo.rec"; }

    // Registers as the send road does; returns the raised message, or empty.
    std::string registerProtocol(const platform::Variant& data)
    {
        // A fresh manager is built for each call, so consecutive registrations in one test share
        // nothing but the files on disk. Only EProtocolError is turned into its text; any other
        // exception escapes and fails the test.
        TMirrantProtocolManager manager(workFolder());
        manager.ProtocolData = data;
        manager.PackagePath = package.string();
        try {
            manager.RegisterProtocol(1, 1);
        } catch (const client::EProtocolError& error) {
            return error.what();
        }
        return {};
    }
    std::unique_ptr<TValidationManager> checker()
    {
        auto validator = std::make_unique<TValidationManager>(workFolder());
        validator->PackagePath = package.string();
        return validator;
    }

    TestFolder folder;
    std::filesystem::path package = folder / "abc.bvx";
};

TEST_F(ProtocolFixture, ARegisteredPackageIsFoundSentAndReadBack)
{
    // On success the record is taken out of the work folder again. The package grows from two
    // entries to three, and the new one is protocolo.rec.
    ASSERT_EQ(registerProtocol(package_steps::protocolData()), "");
    EXPECT_FALSE(std::filesystem::exists(record()));
    const auto entries = entriesOf(package);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_THAT(entries, ::testing::Contains("protocolo.rec"));

    auto validator = checker();
    ASSERT_TRUE(validator->ExtractProtocolFile());
    EXPECT_TRUE(std::filesystem::exists(record()));
    // The bounds 1 to 14 match the data written. Extraction leaves the record in the work folder,
    // and the read removes it again after filling elements 1 to 8.
    auto data = platform::Variant::array(1, 14, platform::varVariant);
    ASSERT_TRUE(validator->ReadProtocolFile(data));
    EXPECT_FALSE(std::filesystem::exists(record()));
    EXPECT_EQ(data.get(1).toText(), "abc.bvx");
    EXPECT_EQ(data.get(2).toText(), "127.0.0.1");
    EXPECT_EQ(data.get(3).toText(), "1999000123");
    // Element 4 of the written data is a date, the transmission end on 5 March 1999 at 14:07:31.
    // It comes back as text in day/month/year order.
    EXPECT_EQ(data.get(4).toText(), "05/03/1999 14:07:31");
    EXPECT_EQ(data.get(5).toText(), "Bolsa de Iniciação");
    EXPECT_EQ(data.get(6).toText(), "1.0");
    EXPECT_EQ(data.get(7).toText(), "12345678901");
    EXPECT_EQ(data.get(8).toText(), "José da Conceição");
}

TEST_F(ProtocolFixture, AnUnsentPackageIsNotSentAndNothingIsExtracted)
{
    auto validator = checker();
    EXPECT_FALSE(validator->ExtractProtocolFile());
    // A package with no record does not even cause the work folder to be created.
    EXPECT_FALSE(std::filesystem::exists(workFolder()));
}

TEST_F(ProtocolFixture, ARecordThatIsNotThereIsAFailedReadNotAnEmptyReceipt)
{
    auto data = platform::Variant::array(1, 14, platform::varVariant);
    // The preset value shows that a failed read leaves the caller's array untouched.
    data.put(1, platform::Variant("anterior"));
    EXPECT_FALSE(checker()->ReadProtocolFile(data));
    EXPECT_EQ(data.get(1).toText(), "anterior");
}

TEST_F(ProtocolFixture, AStaleRecordInTheWorkFolderIsNeverReadForAnotherPackage)
{
    ASSERT_EQ(registerProtocol(package_steps::protocolData()), "");
    std::filesystem::create_directories(workFolder());
    // This stale record names another package and is planted after registration. Extraction must
    // replace it with the package's own record, so element 1 still reads "abc.bvx".
    folder.write("Trabalho/protocolo.rec", "[Documento]\r\nNome Arquivo=outro.bvx\r\nExtra=1\r\n");
    auto validator = checker();
    ASSERT_TRUE(validator->ExtractProtocolFile());
    auto data = platform::Variant::array(1, 14, platform::varVariant);
    ASSERT_TRUE(validator->ReadProtocolFile(data));
    EXPECT_EQ(data.get(1).toText(), "abc.bvx");
}

TEST_F(ProtocolFixture, AFormFileNamedLikeTheRecordNeitherLooksSentNorIsReplaced)
{
    const auto own = folder / "own.bvx";
    // The form package own.bvx carries a file that happens to be named protocolo.rec. That file
    // must not count as a sent record.
    makePackage({folder.write("prep/header.cfg", package_steps::headerBytes(package_steps::completeHeader())),
                 folder.write("prep/protocolo.rec", "o próprio formulário")},
                own);
    package = own;
    EXPECT_FALSE(checker()->ExtractProtocolFile());

    const std::string before = testsupport::readFile(own);
    // The message names "abc.bvx" from element 1 of the data, not own.bvx from PackagePath. The
    // package bytes must stay the same and no record may be left behind.
    EXPECT_EQ(registerProtocol(package_steps::protocolData()),
              "Erro ao protocolar a transmissão do arquivo \"abc.bvx\". "
              "Problemas ao compactar o arquivo com os dados da transmissão!");
    EXPECT_EQ(testsupport::readFile(own), before);
    EXPECT_FALSE(std::filesystem::exists(record()));
}

TEST_F(ProtocolFixture, ASecondRegistrationKeepsTheFirstRecord)
{
    ASSERT_EQ(registerProtocol(package_steps::protocolData()), "");
    const std::string before = testsupport::readFile(package);
    auto other = package_steps::protocolData();
    // Only the protocol number differs here. The package already holds a record, so the second
    // registration fails and the first record's bytes stay as they were.
    other.put(3, platform::Variant("2000000999"));
    EXPECT_NE(registerProtocol(other), "");
    EXPECT_EQ(testsupport::readFile(package), before);
}

TEST_F(ProtocolFixture, AMissingPackageRemovesTheWrittenRecord)
{
    package = folder / "nenhum.bvx";
    // The record is written before the package is looked for. When the package is missing, the
    // record is removed again, but the work folder made for it stays.
    EXPECT_EQ(registerProtocol(package_steps::protocolData()),
              "Erro ao protocolar a transmissão do arquivo \"abc.bvx\". "
              "O arquivo transmitido não foi encontrado!");
    EXPECT_FALSE(std::filesystem::exists(record()));
    EXPECT_TRUE(std::filesystem::is_directory(workFolder())) << "the record was written first";
}

TEST_F(ProtocolFixture, NullProtocolDataWritesNothing)
{
    const std::string before = testsupport::readFile(package);
    // Null protocol data is not an error. Registration returns without touching the package or
    // creating the work folder.
    EXPECT_EQ(registerProtocol(platform::Variant::null()), "");
    EXPECT_EQ(testsupport::readFile(package), before);
    EXPECT_FALSE(std::filesystem::exists(workFolder()));
}

TEST_F(ProtocolFixture, ARecordThatCannotBeWrittenIsReported)
{
    // The work folder a/b sits under a folder that does not exist, so writing the record fails and
    // is reported with the creation message.
    TMirrantProtocolManager manager((folder / "a" / "b").string() + "/");
    manager.ProtocolData = package_steps::protocolData();
    manager.PackagePath = package.string();
    EXPECT_EQ(messageOf<client::EProtocolError>([&] { manager.RegisterProtocol(1, 1); }),
              "Erro ao protocolar a transmissão do arquivo \"abc.bvx\". "
              "Problemas ao criar o arquivo com os dados da transmissão!");
}

TEST_F(ProtocolFixture, ARecordThatCannotBeExtractedClearsTheRecordFiles)
{
    ASSERT_EQ(registerProtocol(package_steps::protocolData()), "");
    // A directory occupying the record's path makes extraction fail. Afterwards every .rec file in
    // the work folder is cleared while files with other extensions stay, and a later read finds no
    // record.
    std::filesystem::create_directories(std::filesystem::path(record()) / "blocked");
    folder.write("Trabalho/velho.rec", "x");
    folder.write("Trabalho/outro.txt", "x");
    EXPECT_EQ(messageOf<client::EExpandFileError>([&] { checker()->ExtractProtocolFile(); }),
              "Erro ao extrair o arquivo de protocolo de \"" + package.string() + "\".");
    EXPECT_FALSE(std::filesystem::exists(workFolder() + "velho.rec"));
    EXPECT_TRUE(std::filesystem::exists(workFolder() + "outro.txt"));
    auto data = platform::Variant::array(1, 14, platform::varVariant);
    EXPECT_FALSE(checker()->ReadProtocolFile(data));
}

TEST_F(ProtocolFixture, ABrokenPackageFailsTheSearch)
{
    folder.write("abc.bvx", std::string(64, 'x'));  // long enough to be read as an archive
    // A package that cannot be read as an archive fails at the search for the record, with its own
    // error type, before any extraction is tried.
    EXPECT_EQ(messageOf<client::ECompressSearchError>([&] { checker()->ExtractProtocolFile(); }),
              "Erro ao procurar pelo arquivo de protocolo.");
}

} // namespace
