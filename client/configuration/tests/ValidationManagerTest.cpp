// Header checks on an extracted header file: every key in order, origin codes, loaded values.
#include "client/configuration/ValidationManager.h"

#include "client/errors/Exceptions.h"

#include "platform/Cp1252.h"
#include "platform/Formatting.h"

#include "PackageSteps.h"
#include "RaisedMessage.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using client::TValidationManager;
using testsupport::TestFolder;

using package_steps::completeHeader;
using package_steps::headerBytes;
using package_steps::HeaderLine;
using package_steps::with;
using package_steps::without;

// managerFor rebuilds the manager on each call, so one test can validate several headers in turn.
// The header is written beside the package, not in the work folder.
class HeaderFixture : public testing::Test {
protected:
    // Lays the header where the extraction would have left it.
    TValidationManager& managerFor(const std::vector<HeaderLine>& lines, const std::string& packageName = "abc.bvx")
    {
        manager = std::make_unique<TValidationManager>((folder / "Trabalho").string() + "/");
        manager->PackageName = packageName;
        manager->PackagePath = (folder / packageName).string();
        // The header path is the package name with "header" appended, for example "abc.bvxheader".
        manager->HeaderPath = (folder / (packageName + "header")).string();
        std::filesystem::create_directories(folder / "Trabalho");
        folder.write(packageName + "header", headerBytes(lines));
        return *manager;
    }
    bool headerLeft() const { return std::filesystem::exists(manager->HeaderPath); }

    TestFolder folder;
    std::unique_ptr<TValidationManager> manager;
};

TEST_F(HeaderFixture, ACompleteHeaderValidatesLoadsAndIsRemoved)
{
    auto& validator = managerFor(completeHeader());
    // In mode 1, a complete header returns true, deletes the header file and fills every Header
    // field from its key.
    ASSERT_TRUE(validator.ValidateHeader(1));
    EXPECT_FALSE(headerLeft());
    const auto& h = validator.Header;
    EXPECT_EQ(h.SystemCode, "BVX");
    EXPECT_EQ(h.SystemVersion, "4.0");
    EXPECT_EQ(h.SendingMedium, "IN");
    EXPECT_EQ(h.UpdateDate, "05/03/1999 14:07:31");
    EXPECT_EQ(h.HostAddress, "10.0.0.7");
    EXPECT_EQ(h.HostName, "estacao");
    EXPECT_EQ(h.FormType, "BOL");
    EXPECT_EQ(h.FormName, "Bolsa de Iniciação");
    EXPECT_EQ(h.FormVersion, "1.0");
    EXPECT_EQ(h.OriginCode, "TirnBYCWC");
    EXPECT_EQ(h.FileName, "abc.bvx");
    EXPECT_EQ(h.OperatingSystem, "Linux 6.1");
    EXPECT_EQ(h.ComputerConfiguration, "Processador Intel 686 (1 CPU)");
    EXPECT_EQ(h.ApplicantType, "F");
    EXPECT_EQ(h.ApplicantId, "12345678901");
    EXPECT_EQ(h.AgencyId, "9999999999999999");
    EXPECT_EQ(h.ApplicantName, "José da Conceição");
    EXPECT_EQ(h.ControlCode, "0A1B2C3D-0000001234");
}

class MissingKeyTable : public HeaderFixture, public testing::WithParamInterface<std::string> {};

TEST_P(MissingKeyTable, FailsModeOneAndStillRemovesTheHeader)
{
    // Each case removes exactly one key. Mode 1 then fails, deletes the header anyway and loads no
    // field.
    auto& validator = managerFor(without(GetParam()));
    EXPECT_FALSE(validator.ValidateHeader(1)) << GetParam();
    EXPECT_FALSE(headerLeft());
    EXPECT_EQ(validator.Header.SystemCode, "") << "nothing is loaded from an incomplete header";
}

// Every key of completeHeader is listed except "Data Atualização", which may be absent (see the
// test at the end of this suite).
INSTANTIATE_TEST_SUITE_P(Keys, MissingKeyTable, testing::Values(
    "Código Sistema", "Versão Sistema", "Meio Envio", "Endereço Host", "Nome Host",
    "Tipo Solicitação", "Nome Solicitação", "Versão Solicitação", "Nome Arquivo",
    "Sistema Operacional", "Configurações Computador", "Tipo Solicitante",
    "Identificação Solicitante", "Identificação Tirn", "Nome Solicitante", "Código",
    "Origem Solicitação"));

TEST_F(HeaderFixture, AKeyHoldingErroCountsAsMissing)
{
    // Only the exact lowercase text "erro" counts as missing. "Erro" and an empty value both pass,
    // so the comparison keeps case.
    EXPECT_FALSE(managerFor(with("Código", "erro")).ValidateHeader(1));
    EXPECT_TRUE(managerFor(with("Código", "Erro")).ValidateHeader(1));
    EXPECT_TRUE(managerFor(with("Código", "")).ValidateHeader(1));
}

TEST_F(HeaderFixture, TheOriginCodeBindsTheHeaderToItsPackageName)
{
    // The origin code computed from "xbc.bvx" differs from the one written, so the header fails.
    // "ABC.BVX" gives the same code as "abc.bvx", because a-z are upper-cased before computing.
    EXPECT_FALSE(managerFor(completeHeader(), "xbc.bvx").ValidateHeader(1));
    EXPECT_FALSE(headerLeft());
    EXPECT_TRUE(managerFor(completeHeader(), "ABC.BVX").ValidateHeader(1));
    // Mode 0 looks at the origin only.
    EXPECT_TRUE(managerFor(without("Código"), "abc.bvx").ValidateHeader(0));
}

TEST_F(HeaderFixture, ModeZeroNamesBothCodesAndLeavesTheHeader)
{
    // Mode 0 raises on a foreign origin, naming both the written code and the one computed from
    // "xyz.bvx". Unlike mode 1, it leaves the header file in place.
    auto& validator = managerFor(completeHeader(), "xyz.bvx");
    try {
        validator.ValidateHeader(0);
        FAIL() << "a foreign origin must raise in mode 0";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Origem informada = TirnBYCWC - Origem calculada = TirnYYZWC");
    }
    EXPECT_TRUE(headerLeft());
}

TEST_F(HeaderFixture, OtherModesCheckNothingButStillLoad)
{
    // A header holding a single key passes mode 2, which still loads that key's value and deletes
    // the file.
    auto& validator = managerFor({{"Documento", "Código Sistema", "BVX"}}, "xyz.bvx");
    EXPECT_TRUE(validator.ValidateHeader(2));
    EXPECT_EQ(validator.Header.SystemCode, "BVX");
    EXPECT_FALSE(headerLeft());
}

// The clock pinned at 05/03/2024 10:00:02 as the clock derives it: milliseconds since 1970 over a
// day's, plus the 25569 days from 30/12/1899 to 1970. The same second read back from a text comes
// out one bit larger.
const double PinnedNow = 1709632802000.0 / 86400000.0 + 25569.0;

// written is the header's text; loaded is the expected Header.UpdateDate.
struct UpdateDateCase {
    const char* written;
    const char* loaded;
};

void PrintTo(const UpdateDateCase& date, std::ostream* out)
{
    *out << '"' << date.written << '"';
}

class UpdateDateTable : public HeaderFixture, public testing::WithParamInterface<UpdateDateCase> {};

TEST_P(UpdateDateTable, NeverLaterThanTheMomentOfLoading)
{
    auto& validator = managerFor(with("Data Atualização", GetParam().written));
    // Now is replaced so that every date is compared against the pinned moment instead of the real
    // clock.
    validator.Now = [] { return PinnedNow; };
    ASSERT_TRUE(validator.ValidateHeader(1));
    EXPECT_EQ(validator.Header.UpdateDate, GetParam().loaded);
}

// Dates up to and including the pinned second keep their own text, and an empty date stays empty.
// A later date is replaced by the pinned moment in zero-padded form, so 10:00:03, one second late,
// loads as "05/03/2024 10:00:02".
INSTANTIATE_TEST_SUITE_P(Dates, UpdateDateTable, testing::Values(
    UpdateDateCase{"", ""},
    UpdateDateCase{"04/03/2024 10:00:02", "04/03/2024 10:00:02"},
    UpdateDateCase{"05/03/2024 10:00:01", "05/03/2024 10:00:01"},
    // Written this very second by a hand that leaves out the zeros: it is no date in the future.
    UpdateDateCase{"5/3/2024 10:00:02", "5/3/2024 10:00:02"},
    UpdateDateCase{"05/03/2024 10:00:03", "05/03/2024 10:00:02"},
    UpdateDateCase{"31/12/2049 23:59:59", "05/03/2024 10:00:02"}));

TEST_F(HeaderFixture, AHeaderWithoutUpdateDateLoadsNone)
{
    auto& validator = managerFor(without("Data Atualização"));
    validator.Now = [] { return PinnedNow; };
    EXPECT_TRUE(validator.ValidateHeader(1));
    EXPECT_EQ(validator.Header.UpdateDate, "");
}

TEST_F(HeaderFixture, AnUpdateDateThatDoesNotParseRaisesAndLeavesTheHeader)
{
    // 31 February does not exist. The conversion error escapes before the header file is deleted.
    auto& validator = managerFor(with("Data Atualização", "31/02/1999 10:00:00"));
    EXPECT_THROW(validator.ValidateHeader(1), platform::ConvertError);
    EXPECT_TRUE(headerLeft());
}

} // namespace

namespace {

using package_steps::entriesOf;
using package_steps::makePackage;

using raised_message::messageOf;

// A package on disk, the work folder beside it, and a validator set up as the send road does.
class PackageFixture : public testing::Test {
protected:
    // Here the header path lies inside the work folder, as extraction leaves it. HeaderFixture
    // instead places it beside the package.
    PackageFixture()
    {
        std::filesystem::create_directories(folder / "prep");
        validator.PackageName = "abc.bvx";
        validator.PackagePath = package.string();
        validator.HeaderPath = workFolder() + "abc.bvxheader";
    }
    std::string workFolder() const { return (folder / "Trabalho").string() + "/"; }
    std::filesystem::path prepared(const std::string& name, const std::string& bytes)
    {
        return folder.write("prep/" + name, bytes);
    }
    void packWithHeaderNamed(const std::string& headerName)
    {
        makePackage({prepared(headerName, headerBytes(completeHeader())), prepared("abc.txt", "formulário")},
                    package);
    }

    TestFolder folder;
    std::filesystem::path package = folder / "abc.bvx";
    TValidationManager validator{(folder / "Trabalho").string() + "/"};
};

TEST_F(PackageFixture, TheHeaderOfARealPackageValidatesAndLeavesNothingBehind)
{
    packWithHeaderNamed("header.cfg");
    // Extraction renames the stored header to HeaderPath, so no file keeps the stored name
    // "header.cfg".
    validator.ExtractHeaderFile();
    EXPECT_TRUE(std::filesystem::exists(validator.HeaderPath));
    EXPECT_FALSE(std::filesystem::exists(workFolder() + "header.cfg"));
    ASSERT_TRUE(validator.ValidateHeader(1));
    EXPECT_EQ(validator.Header.ApplicantName, "José da Conceição");
    // After validation the work folder holds nothing, neither the header nor any other extracted
    // file.
    EXPECT_TRUE(std::filesystem::is_empty(workFolder()));
}

TEST_F(PackageFixture, AHeaderStoredInCapitalsIsFoundAfterTheExpand)
{
    // The header is stored as "HEADER.CFG", and it is still found after expanding.
    packWithHeaderNamed("HEADER.CFG");
    validator.ExtractHeaderFile();
    EXPECT_TRUE(validator.ValidateHeader(1));
}

TEST_F(PackageFixture, APackageWithoutHeaderIsNotFooledByALeftOverOne)
{
    // The package has no header, and a stray header.cfg is planted in the work folder. Extraction
    // must not take the stray file as the package's own and must raise the rename error.
    makePackage({prepared("abc.txt", "formulário")}, package);
    std::filesystem::create_directories(workFolder());
    folder.write("Trabalho/header.cfg", headerBytes(completeHeader()));
    EXPECT_EQ(messageOf<client::ERenameFileError>([&] { validator.ExtractHeaderFile(); }),
              "O arquivo " + package.string() + ") não possui o arquivo de controle (header) (header.cfg).");
}

TEST_F(PackageFixture, ALeftOverAtTheHeaderPathMakesTheRenameFail)
{
    packWithHeaderNamed("header.cfg");
    std::filesystem::create_directories(workFolder());
    // An existing file at HeaderPath is not overwritten: the rename fails and raises.
    folder.write("Trabalho/abc.bvxheader", "velho");
    EXPECT_EQ(messageOf<client::ERenameFileError>([&] { validator.ExtractHeaderFile(); }),
              "Erro ao renomear o arquivo de header para \"" + validator.HeaderPath + "\".");
}

TEST_F(PackageFixture, ABrokenPackageFailsTheExpandAndRemovesALeftOver)
{
    // The leftover at HeaderPath is removed even though the expand fails. The message is the fixed
    // prefix, then detail text, ending in a period.
    folder.write("abc.bvx", std::string(64, 'x'));  // long enough to be read as an archive
    std::filesystem::create_directories(workFolder());
    folder.write("Trabalho/abc.bvxheader", "velho");
    const std::string message = messageOf<client::EExpandFileError>([&] { validator.ExtractHeaderFile(); });
    const std::string start = "Erro ao extrair o arquivo de header de \"" + package.string() + "\" Erro: ";
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_EQ(message.back(), '.');
    EXPECT_FALSE(std::filesystem::exists(validator.HeaderPath));
}

TEST_F(PackageFixture, AFormFileNamedLikeTheHeaderCannotReplaceIt)
{
    // Two entries share the bare name header.cfg. Extraction raises instead of picking one, and
    // nothing is left at HeaderPath.
    std::filesystem::create_directories(folder / "prep" / "form");
    makePackage({prepared("header.cfg", headerBytes(completeHeader())),
                 folder.write("prep/form/header.cfg", "formulário")},
                package);
    ASSERT_EQ(entriesOf(package).size(), 2u) << "both files named header.cfg are in the package";
    EXPECT_THROW(validator.ExtractHeaderFile(), client::EExpandFileError);
    EXPECT_FALSE(std::filesystem::exists(validator.HeaderPath));
}

TEST_F(PackageFixture, AWorkFolderThatCannotBeCreatedIsReported)
{
    packWithHeaderNamed("header.cfg");
    // The work folder a/b lies under a folder that does not exist, so creating it fails before
    // anything is extracted.
    TValidationManager deep{(folder / "a" / "b").string() + "/"};
    deep.PackagePath = package.string();
    EXPECT_EQ(messageOf<client::ECreateDirectoryError>([&] { deep.ExtractHeaderFile(); }),
              "Erro ao criar o diretório de trabalho.");
}

} // namespace
