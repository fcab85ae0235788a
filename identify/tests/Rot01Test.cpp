// rot01 of Tirn1.so, called through the loader as the front-end calls it, over written form files.
#include "FormDrive.h"
#include "FormFileFixture.h"
#include "Tirn1Calls.h"
#include "NamedPipe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace identify_test;

namespace {

// Expected codes: empty when identified, and "0002" for a form that was read but turned away.
const std::string Ok = "";
const std::string NotIdentified = "0002";

// Keeps the first count lines, each still with its line end, to make files cut short at every
// header line.
std::string firstLines(const FormFile& form, std::size_t count)
{
    FormFile cut = form;
    cut.lines.resize(count);
    return cut.bytes();
}

FormHeader withLine2(const std::string& identification, const std::string& typeCode = "101")
{
    FormHeader header;
    header.identification = identification;
    header.typeCode = typeCode;
    return header;
}

FormHeader withTaxpayer(const std::string& number)
{
    FormHeader header;
    header.taxpayerNumber = number;
    return header;
}

struct Rot01Case {
    const char* what;
    std::string bytes;
    std::string code;
    std::string message;
};

class Rot01 : public testing::Test {
protected:
    // versionBefore is what the caller left in the version buffer, so a test can see whether rot01
    // overwrites it or leaves it.
    Rot01Outcome identify(const std::string& bytes, const std::string& versionBefore = "")
    {
        drive.write("form.txt", bytes);
        return tirn1.rot01("A", "form.txt", versionBefore);
    }

    FormDrive drive;
    Tirn1Calls tirn1{TIRN1_LIBRARY};
};

TEST_F(Rot01, IdentifiesAValidFormAndFillsEveryField)
{
    ASSERT_TRUE(tirn1.bound());
    const Rot01Outcome outcome = identify(validForm().bytes(), "zzz");
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.code, "");
    EXPECT_EQ(outcome.message, "Documento identificado");
    EXPECT_EQ(outcome.version, "203");
    EXPECT_EQ(outcome.taxpayerNumber, "123.456.789-09");
    EXPECT_EQ(outcome.documentKind, "C");
    EXPECT_EQ(outcome.reserved, "");
    EXPECT_EQ(outcome.typeCode, "101");
    EXPECT_EQ(outcome.projectTitle, "Estudo das bacias do Brevane");
    EXPECT_EQ(outcome.applicantName, "Maria Aparecida da Silva");
    EXPECT_EQ(outcome.identityDocumentType, "Carteira de identidade");
    EXPECT_TRUE(outcome.buffersIntact);
}

TEST_F(Rot01, TellsEachDamagedHeaderApart)
{
    const FormFile valid = validForm();
    FormFile lfOnly = valid;
    lfOnly.lineEnd = "\n";
    const std::string path = "A:FORM.TXT";
    const std::vector<Rot01Case> cases = {
        {"obsolete", validForm(obsoleteHeader()).bytes(), NotIdentified,
         "Este arquivo foi gerado por uma versao obsoleta! Obtenha uma versao atualizada a partir do site do Tirn"},
        {"old curriculum form", validForm(oldCurriculumHeader()).bytes(), Ok, "Documento identificado"},
        {"current magic with 010", validForm(withLine2("FETIRN209", "010")).bytes(), NotIdentified,
         "Este arquivo foi gerado por uma versao obsoleta! Obtenha uma versao atualizada a partir do site do Tirn"},
        {"newer magic with 010", validForm(withLine2("FETIRN3xx", "010")).bytes(), Ok, "Documento identificado"},
        {"old magic, other type", validForm(withLine2("FETIRN1xx", "011")).bytes(), Ok, "Documento identificado"},
        {"type line LF only", lfOnly.bytes(), NotIdentified,
         "Tipo de Documento Invalido nao e' nem Curriculum e nem Solicitacao " + path},
        {"type line too long", validForm(withLine2("FETIRN203", "1010")).bytes(), NotIdentified,
         "Tipo de Documento Invalido nao e' nem Curriculum e nem Solicitacao " + path},
        {"taxpayer line of 20 bytes", validForm(withTaxpayer(std::string(18, '1'))).bytes(), Ok,
         "Documento identificado"},
        {"taxpayer line of 21 bytes", validForm(withTaxpayer(std::string(19, '1'))).bytes(), NotIdentified,
         "CPF/CGC errado ! " + path},
        {"empty file", "", NotIdentified, "Erro na leitura do arquivo " + path},
        {"one line", firstLines(valid, 1), NotIdentified, "Erro na leitura do arquivo " + path},
        {"two lines", firstLines(valid, 2), NotIdentified,
         "Identificacao Invalida (FETIRN203\r\n) 11 byte(s)" + path},
        {"three lines", firstLines(valid, 3), NotIdentified,
         "Tipo de Documento Invalido nao e' nem Curriculum e nem Solicitacao " + path},
        {"four lines", firstLines(valid, 4), NotIdentified, "CPF/CGC errado ! " + path},
        {"five lines", firstLines(valid, 5), NotIdentified, "Erro na leitura do titulo do projeto " + path},
        {"six lines", firstLines(valid, 6), NotIdentified, "Erro na leitura do nome do solicitante " + path},
        {"seven lines", firstLines(valid, 7), NotIdentified,
         "Erro na leitura do tipo do doc.de identificacao do solicitante " + path},
        {"eight lines", firstLines(valid, 8), Ok, "Documento identificado"},
    };
    for (const Rot01Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rot01Outcome outcome = identify(c.bytes);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.message, c.message);
        // The returned value follows the code alone: 1 exactly when the code is empty.
        EXPECT_EQ(outcome.result, c.code.empty() ? 1 : 0);
        EXPECT_TRUE(outcome.buffersIntact);
    }
}

TEST_F(Rot01, KeepsWhatWasReadBeforeAFailure)
{
    const Rot01Outcome obsolete = identify(validForm(obsoleteHeader()).bytes());
    EXPECT_EQ(obsolete.version, "1xx");
    EXPECT_EQ(obsolete.documentKind, "C");
    EXPECT_EQ(obsolete.typeCode, "");

    FormFile lfType = validForm();
    lfType.lineEnd = "\n";
    EXPECT_EQ(identify(lfType.bytes()).documentKind, "") << "cleared again when the type line is wrong";

    const Rot01Outcome badTaxpayer = identify(validForm(withTaxpayer(std::string(19, '1'))).bytes());
    // The type line was accepted before the taxpayer line failed, so typeCode is filled and
    // taxpayerNumber is empty.
    EXPECT_EQ(badTaxpayer.typeCode, "101");
    EXPECT_EQ(badTaxpayer.taxpayerNumber, "");
}

TEST_F(Rot01, GivesTheOldCurriculumTypeForTheFrontEndToTurnAway)
{
    const Rot01Outcome outcome = identify(validForm(oldCurriculumHeader()).bytes());
    EXPECT_EQ(outcome.code, "");
    // rot01 identifies this form and passes type "090" through, leaving the refusal to the caller.
    EXPECT_EQ(outcome.typeCode, "090");
}

TEST_F(Rot01, TakesTheVersionOnlyFromADigit)
{
    // "2ab" is taken because its first character is a digit. "xab" is not, so the caller's "zzz"
    // stays. With "FETIRN2" only "2" is taken, and none of the line end.
    EXPECT_EQ(identify(validForm(withLine2("FETIRN2ab")).bytes(), "zzz").version, "2ab");
    EXPECT_EQ(identify(validForm(withLine2("FETIRNxab")).bytes(), "zzz").version, "zzz");
    // A short line gives no line end as part of the version.
    EXPECT_EQ(identify(validForm(withLine2("FETIRN2")).bytes(), "zzz").version, "2");
}

TEST_F(Rot01, OpensTheRealNameAndUpperCasesOnlyTheMessage)
{
    drive.write("Curto.txt", firstLines(validForm(), 5));
    // A lower-case drive letter still finds drive A, and the mixed-case name opens the file as
    // written. Only the message is upper-cased.
    const Rot01Outcome outcome = tirn1.rot01("a", "Curto.txt");
    EXPECT_EQ(outcome.message, "Erro na leitura do titulo do projeto A:CURTO.TXT");

    // Names are UTF-8 on disk; only ASCII letters change case, and what Windows-1252 lacks shows as "?".
    drive.write("formul\u00e1rio.txt", firstLines(validForm(), 5));
    // Only ASCII letters change case, so "á" stays lower-case. Each of the two characters that
    // Windows-1252 lacks shows as one "?".
    EXPECT_EQ(tirn1.rot01("A", "formul\u00e1rio.txt").message,
              "Erro na leitura do titulo do projeto A:FORMUL\u00e1RIO.TXT");
    drive.write("\u65e5\u672c.txt", firstLines(validForm(), 5));
    EXPECT_EQ(tirn1.rot01("A", "\u65e5\u672c.txt").message, "Erro na leitura do titulo do projeto A:??.TXT");

    // "curto.txt" differs in case from the written "Curto.txt", and the name is opened as given,
    // so the file is not found and the code is "0001".
    const Rot01Outcome missing = tirn1.rot01("A", "curto.txt");
    EXPECT_EQ(missing.code, "0001");
    EXPECT_EQ(missing.message, "Erro na abertura do arquivo A:CURTO.TXT");
    EXPECT_EQ(missing.result, 0);
}

TEST_F(Rot01, CannotOpenUnknownDrivesAndFolders)
{
    drive.write("pasta/form.txt", validForm().bytes());
    struct Place {
        const char* drive;
        const char* name;
        const char* shown;
    };
    // An unknown letter, an empty or two-letter drive, a folder and an empty name all fail to
    // open. Each message shows the path exactly as the caller gave it, upper-cased.
    for (const Place& place : {Place{"B", "form.txt", "B:FORM.TXT"}, Place{"", "form.txt", ":FORM.TXT"},
                               Place{"AB", "form.txt", "AB:FORM.TXT"}, Place{"A", "pasta", "A:PASTA"},
                               Place{"A", "", "A:"}}) {
        SCOPED_TRACE(place.shown);
        const Rot01Outcome outcome = tirn1.rot01(place.drive, place.name);
        EXPECT_EQ(outcome.code, "0001");
        EXPECT_EQ(outcome.message, std::string("Erro na abertura do arquivo ") + place.shown);
        EXPECT_TRUE(outcome.buffersIntact);
    }
}

TEST_F(Rot01, OpensNothingOutsideTheDrivesRoot)
{
    // A valid form lies at each place the name reaches: none of them is the drive's own.
    const testsupport::TestFolder outside;
    outside.write("FORM.TXT", validForm().bytes());
    drive.write("pasta/form.txt", validForm().bytes());
    // On this system a backslash is an ordinary character, so this is a single file name in the
    // drive's root.
    drive.write("pasta\\form.txt", validForm().bytes()); // a Windows path, one name here
    // Climbs out of the drive's folder with ".." to the valid form written in the other temporary
    // folder.
    const std::string up = "../" + outside.path().filename().string() + "/FORM.TXT";
    // Every name fails with "0001", and an empty applicantName shows that no form was read through
    // it.
    for (const std::string& name : std::vector<std::string>{up, "pasta/form.txt", "pasta\\form.txt", "..", "."}) {
        SCOPED_TRACE(name);
        const Rot01Outcome outcome = tirn1.rot01("A", name);
        EXPECT_EQ(outcome.code, "0001");
        EXPECT_EQ(outcome.message.substr(0, 30), "Erro na abertura do arquivo A:");
        EXPECT_EQ(outcome.applicantName, "");
        EXPECT_EQ(outcome.result, 0);
    }
}

TEST_F(Rot01, NeitherExportWaitsOnANamedPipe)
{
    // Nothing ever writes to it: opening it for reading would wait for good.
    const testsupport::NamedPipe pipe(drive.folder() / "form.txt");
    ASSERT_TRUE(pipe.made());
    Rot01Outcome identified;
    // Both exports must decline the pipe instead of blocking on it. rot01 reports it as a file it
    // cannot open, and rot02 as a file problem.
    EXPECT_TRUE(pipe.returnsInTime([&] { identified = tirn1.rot01("A", "form.txt"); }));
    EXPECT_EQ(identified.code, "0001");
    EXPECT_EQ(identified.message, "Erro na abertura do arquivo A:FORM.TXT");
    EXPECT_EQ(identified.result, 0);
    Rot02Outcome verified;
    EXPECT_TRUE(pipe.returnsInTime([&] { verified = tirn1.rot02("A", "form.txt"); }));
    EXPECT_EQ(verified.code, "0001");
    EXPECT_EQ(verified.message, "Problema no arquivo !");
}

TEST_F(Rot01, WorksWithPathsLongerThanAnyFixedBuffer)
{
    // A 204-character name still opens and identifies.
    const std::string name = std::string(200, 'n') + ".txt";
    drive.write(name, validForm().bytes());
    EXPECT_EQ(tirn1.rot01("A", name).code, "");

    drive.write(name, firstLines(validForm(), 6));
    const Rot01Outcome outcome = tirn1.rot01("A", name);
    // The message is 39 + 2 + 200 + 4 = 245 characters, so it fits within 254 and arrives whole.
    // The substr only states the bound.
    const std::string full = "Erro na leitura do nome do solicitante A:" + std::string(200, 'N') + ".TXT";
    EXPECT_EQ(outcome.message, full.substr(0, 254));
    EXPECT_TRUE(outcome.buffersIntact);
}

TEST_F(Rot01, TurnsWindows1252FieldsIntoUtf8ThatFitsTheBuffers)
{
    FormHeader header;
    header.applicantName = "Jos\xE9 Concei\xE7\xE3o";
    // Each "é" becomes two UTF-8 bytes, so 127 of them fill 254 bytes. The cut falls before the
    // 128th rather than splitting it.
    header.projectTitle = std::string(200, '\xE9'); // 400 bytes once in UTF-8
    // 18 bytes plus CRLF stay within the taxpayer line's 20 bytes in the file. Once in UTF-8 the
    // "É" takes two bytes, giving 19, which still fits the 20-byte buffer with its terminator.
    header.taxpayerNumber = "\xC9" + std::string(17, '1');
    const Rot01Outcome outcome = identify(validForm(header).bytes());
    EXPECT_EQ(outcome.code, "");
    EXPECT_EQ(outcome.applicantName, "Jos\u00e9 Concei\u00e7\u00e3o");
    std::string title;
    for (int i = 0; i < 127; ++i)
        title += "\u00e9";
    EXPECT_EQ(outcome.projectTitle, title) << "cut at a whole character within 254 bytes";
    EXPECT_EQ(outcome.taxpayerNumber, "\u00c9" + std::string(17, '1'));
    EXPECT_TRUE(outcome.buffersIntact);
}

TEST_F(Rot01, CountsTheCarriageReturnInItsReadsOf1023Characters)
{
    FormHeader header;
    header.projectTitle = std::string(1021, 't');
    EXPECT_EQ(identify(validForm(header).bytes()).applicantName, "Maria Aparecida da Silva");

    // 1022 characters and the CR fill a read; the LF alone makes line 7.
    header.projectTitle = std::string(1022, 't');
    const Rot01Outcome outcome = identify(validForm(header).bytes());
    EXPECT_EQ(outcome.code, "");
    EXPECT_EQ(outcome.projectTitle, std::string(254, 't'));
    EXPECT_EQ(outcome.applicantName, "");
    EXPECT_EQ(outcome.identityDocumentType, "Maria Aparecida da Silva");
}

TEST_F(Rot01, CutsLongFieldsToTheirBuffers)
{
    FormHeader header;
    // 300 characters are cut to 254. A title of exactly 254 characters is kept whole.
    header.applicantName = std::string(300, 'a');
    header.projectTitle = std::string(254, 't');
    const Rot01Outcome outcome = identify(validForm(header).bytes());
    EXPECT_EQ(outcome.code, "");
    EXPECT_EQ(outcome.applicantName, std::string(254, 'a'));
    EXPECT_EQ(outcome.projectTitle, std::string(254, 't'));
    EXPECT_TRUE(outcome.buffersIntact);
}

} // namespace
