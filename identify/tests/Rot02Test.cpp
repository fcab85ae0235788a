// rot02 of Tirn1.so, called through the loader as the front-end calls it, over written form files.
#include "FormDrive.h"
#include "FormFileFixture.h"
#include "Tirn1Calls.h"

#include "identify/Tirn1.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

using namespace identify_test;

namespace {

// Placed in the message buffer before each call, so a case where rot02 writes no message can be
// told apart from one where it writes an empty one.
const std::string Untouched = "mensagem anterior";
// The exact message of a successful check, compared in full.
const std::string Verified = "Validacao concluida com exito!";

// One damaged form with the code and message it must produce; an empty code means the check must
// succeed, and the loop below then expects result 1.
struct Rot02Case {
    const char* what;
    FormFile form;
    std::string code;
    std::string message;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The first segment checksum line whose digits hold a letter, so case matters.
std::size_t segmentLineWithLetter(const FormFile& form)
{
    // Zero stands for none found; the test that uses this asserts against it.
    for (std::size_t line : form.segmentChecksumLines)
        if (lowered(form.lines[line]) != form.lines[line])
            return line;
    return 0;
}

FormFile endingAfter(FormFile form, std::size_t line)
{
    form.lines.resize(line + 1);
    return form;
}

FormFile withExtraLine(FormFile form)
{
    form.lines.push_back("linha a mais");
    return form;
}

FormFile changed(FormFile form, std::size_t line, const std::string& text)
{
    // The form is taken by value, so each case changes its own copy and the valid form stays whole
    // for the next case.
    form.lines[line] = text;
    return form;
}

class Rot02 : public testing::Test {
protected:
    // Each call overwrites form.txt and checks it on drive A, with the message buffer preset to
    // Untouched.
    Rot02Outcome verify(const FormFile& form)
    {
        drive.write("form.txt", form.bytes());
        return tirn1.rot02("A", "form.txt", Untouched);
    }

    FormDrive drive;
    Tirn1Calls tirn1{TIRN1_LIBRARY};
};

TEST_F(Rot02, VerifiesAValidForm)
{
    ASSERT_TRUE(tirn1.bound());
    const Rot02Outcome outcome = verify(validForm());
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.code, "");
    EXPECT_EQ(outcome.message, Verified);
    EXPECT_TRUE(outcome.buffersIntact);
}

TEST_F(Rot02, FindsEachDamagedChecksum)
{
    const FormFile valid = validForm();
    // Index of the second segment checksum line; the chain computed below runs from just after the
    // first control line up to it.
    const std::size_t second = valid.segmentChecksumLines[1];
    const std::size_t caseSensitive = segmentLineWithLetter(valid);
    ASSERT_NE(caseSensitive, 0u) << "the fixture should have a checksum with a letter";
    const std::string secondHex = valid.lines[second];
    const FormFile damagedBody = changed(valid, valid.controlLines[0] + 2, "XX");
    // Recomputes the damaged segment's chained CRC from 0 to predict the computed value, which the
    // message shows first; the stored checksum follows in the second pair of brackets.
    std::uint32_t damagedChain = 0;
    for (std::size_t line = valid.controlLines[0] + 1; line < second; ++line)
        damagedChain = crc(damagedBody.lines[line], damagedChain);

    // Expected codes: 0003 for the mark, compared with case kept; 0004 for a segment, naming the
    // control line after it; 0002 for the whole-file checksum; 0005 without the end line. A file
    // that ends at the end line gives no code and leaves the message as it was.
    const std::vector<Rot02Case> cases = {
        {"mark", changed(valid, valid.markLine, "00000000"), "0003", "Validacao incorreta da marca Tirn !"},
        {"mark in lower case", changed(valid, valid.markLine, lowered(valid.lines[valid.markLine])), "0003",
         "Validacao incorreta da marca Tirn !"},
        {"segment body", damagedBody, "0004",
         "Erro em segmento de controle! [" + hex(damagedChain) + "]<>[" + secondHex + "] Antes do @SEGMENTO 3"},
        {"segment checksum", changed(valid, second, "0BADF00D"), "0004",
         "Erro em segmento de controle! [" + secondHex + "]<>[0BADF00D] Antes do @SEGMENTO 3"},
        {"segment in lower case", changed(valid, caseSensitive, lowered(valid.lines[caseSensitive])), "0004",
         "Erro em segmento de controle! [" + valid.lines[caseSensitive] + "]<>[" + lowered(valid.lines[caseSensitive])
             + "] Antes do " + valid.lines[caseSensitive + 1]},
        {"whole file", changed(valid, valid.wholeChecksumLine, "0BADF00D"), "0002",
         "Problema com a validacao geral!"},
        {"line after the whole-file checksum", withExtraLine(valid), "0002", "Problema com a validacao geral!"},
        {"no end line", endingAfter(valid, valid.controlLines.back() - 1), "0005", "Fim inesperado de arquivo!"},
        {"ends after the end line", endingAfter(valid, valid.controlLines.back()), "", Untouched},
        {"damage after the end line is not a segment", changed(valid, valid.wholeChecksumLine, "@FIM"), "0002",
         "Problema com a validacao geral!"},
    };
    for (const Rot02Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rot02Outcome outcome = verify(c.form);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.message, c.message);
        // Result 1 only when no code is expected, the case that leaves the message untouched
        // included.
        EXPECT_EQ(outcome.result, c.code.empty() ? 1 : 0);
        EXPECT_TRUE(outcome.buffersIntact);
    }
}

TEST_F(Rot02, CountsReadsOfAtMost1023CharactersAfterLineEndsAreTranslated)
{
    // Lengths around 1023 characters: below, at and above one read, and a 3000-character line that
    // needs three reads.
    const std::vector<std::string> lengths = {std::string(1021, 'a'), std::string(1022, 'b'), std::string(1023, 'c'),
                                              std::string(1024, 'd'), std::string(3000, 'e')};
    // A continuation that begins with "@" follows an incomplete read: not a control line.
    const std::string continuation = std::string(1023, 'f') + "@FIM falso";
    FormFile form = validForm({}, {{lengths[0], lengths[1], lengths[2]}, {lengths[3], continuation, lengths[4]}});
    // The same form must pass with CR LF and with LF alone, since line ends are translated before
    // characters are counted.
    for (const char* lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == std::string("\n") ? "LF" : "CR LF");
        form.lineEnd = lineEnd;
        const Rot02Outcome outcome = verify(form);
        EXPECT_EQ(outcome.code, "");
        EXPECT_EQ(outcome.message, Verified);
    }
}

TEST_F(Rot02, ReadsALoneCarriageReturnAsTheEndOfTheLine)
{
    // Text mode keeps a CR without LF; the line is cut there, the rest lost from the checksum.
    FormFile form = validForm({}, {{"antes\rdepois"}});
    FormFile expected = validForm({}, {{"antes"}});
    // The checksum lines come from a form whose line is only "antes", so the check passes only
    // when reading stops at the CR.
    form.lines[form.segmentChecksumLines[0]] = expected.lines[expected.segmentChecksumLines[0]];
    form.lines[form.wholeChecksumLine] = expected.lines[expected.wholeChecksumLine];
    EXPECT_EQ(verify(form).code, "");
}

TEST_F(Rot02, ChecksNoMarkInAFileOf22LinesOrFewer)
{
    // Built by hand: the segment checksum chains "FETIRN203" and "C" from 0, the whole-file
    // checksum chains all five lines before it, and no mark line exists.
    FormFile shortForm;
    shortForm.lines = {"Formulario", "FETIRN203", "C"};
    shortForm.lines.push_back(hex(crc("C", crc("FETIRN203"))));
    shortForm.lines.push_back("@FIM");
    std::uint32_t whole = 0;
    for (const std::string& line : shortForm.lines)
        whole = crc(line, whole);
    shortForm.lines.push_back(hex(whole));
    EXPECT_EQ(verify(shortForm).code, "");
}

TEST_F(Rot02, TakesBlanksForShortMarkLines)
{
    FormHeader header;
    header.applicantName = "Ana";
    header.taxpayerNumber = "12345";
    EXPECT_EQ(verify(validForm(header)).code, "");
}

TEST_F(Rot02, ReportsAFileThatCannotBeOpened)
{
    // Valid forms outside the root, reached through the name, cannot be opened either.
    const testsupport::TestFolder outside;
    outside.write("FORM.TXT", validForm().bytes());
    drive.write("pasta/form.txt", validForm().bytes());
    // Climbs out of the drive root with ".." into the outside folder.
    const std::string up = "../" + outside.path().filename().string() + "/FORM.TXT";
    // A missing file, a letter with no drive, an escape through "..", a subfolder path and ".."
    // alone must all give code 0001 and result 0.
    for (const auto& [letter, name] : {std::pair<std::string, std::string>{"A", "nada.txt"}, {"Z", "form.txt"},
                                       {"A", up}, {"A", "pasta/form.txt"}, {"A", ".."}}) {
        SCOPED_TRACE(name);
        const Rot02Outcome outcome = tirn1.rot02(letter, name, Untouched);
        EXPECT_EQ(outcome.code, "0001");
        EXPECT_EQ(outcome.message, "Problema no arquivo !");
        EXPECT_EQ(outcome.result, 0);
    }
}

TEST_F(Rot02, WorksWithPathsLongerThanAnyFixedBuffer)
{
    const std::string name = std::string(200, 'N') + ".txt";
    drive.write(name, validForm().bytes());
    EXPECT_EQ(tirn1.rot02("a", name).code, "");
}

// The checksum library is looked for beside Tirn1.so itself, at each call.
TEST(Rot02Library, IsLoadedFromBesideTheLibrary)
{
    FormDrive drive;
    drive.write("form.txt", validForm().bytes());
    testsupport::TestFolder alone, withChecksum;
    // Two copies of the library: one alone, and one with the checksum library beside it under the
    // file name Tirn1.so looks for.
    std::filesystem::copy_file(TIRN1_LIBRARY, alone / TIRN1_LIBRARY_FILE);
    std::filesystem::copy_file(TIRN1_LIBRARY, withChecksum / TIRN1_LIBRARY_FILE);
    std::filesystem::copy_file(IMPBORL_LIBRARY, withChecksum / TIRN1_CHECKSUM_LIBRARY_FILE);

    Tirn1Calls lonely((alone / TIRN1_LIBRARY_FILE).string());
    ASSERT_TRUE(lonely.bound());
    // Without the checksum library the call fails with result 0 but writes neither code nor
    // message.
    const Rot02Outcome missing = lonely.rot02("A", "form.txt", Untouched);
    EXPECT_EQ(missing.result, 0);
    EXPECT_EQ(missing.code, "");
    EXPECT_EQ(missing.message, Untouched);

    Tirn1Calls accompanied((withChecksum / TIRN1_LIBRARY_FILE).string());
    EXPECT_EQ(accompanied.rot02("A", "form.txt").result, 1);

    // Copying it in afterwards is enough: the same loaded copy finds it on its next call.
    std::filesystem::copy_file(IMPBORL_LIBRARY, alone / TIRN1_CHECKSUM_LIBRARY_FILE);
    EXPECT_EQ(lonely.rot02("A", "form.txt").result, 1) << "found at the next call";
}

} // namespace
