// The RTF and HTML outputs read back by independent programs (unrtf, python's HTML parser, tidy; LibreOffice and Chromium printing them) to the texts the report printed.
#include "report/engine/MemoBuf.h"
#include "report/documents/HtmlFiler.h"
#include "report/device/PrintDevice.h"
#include "report/documents/RtfFiler.h"

#include "report/tests/DocumentReaders.h"
#include "report/tests/FakePrinterBackend.h"

#include "testsupport/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace report;
using report::testing::htmlTexts;
using report::testing::pdfText;
using report::testing::runTool;
using report::testing::unrtfText;
using report::testing::words;

namespace {

// A receipt-like report: a heading, tabbed columns, a page break and a centred closing line.
void printReceipt(TBaseReport& r)
{
    // The heading mixes braces, angle brackets, an ampersand and, in the closing line, a
    // backslash, so each reader shows whether both formats escape their special characters and
    // whether the escapes are undone on reading.
    r.SetFont("Arial", 14);
    r.SetBold(true);
    r.PrintLn("Recibo {1} <A&B>");
    r.SetFont("Arial", 10);
    // A first stop of -1 places the column right after the one before it, so the two columns lie
    // side by side from one inch.
    r.SetTab(1, pjLeft, 2, 0, blAll, 0);
    r.SetTab(-1, pjRight, 1.5, 0, blAll, 0);
    r.PrintLn("\tNome\tValor");
    r.PrintLn("\tTaxa\t10,00");
    r.ClearTabs();
    // The page break splits the receipt into two pages; the RTF test then looks for a page marker
    // between the last column text and the centred line.
    r.NewPage();
    r.PrintCenter("Fim\\", 4.25);
    r.NewLine();
}

// Holds the outcome of one external program run; finished stays false when the run timed out, and
// exitCode keeps -1 unless the process reports one.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program and waits up to the given seconds; output and error text are collected whether it
// finished or not, so a failing assertion can print them.
ToolRun runOracle(const QString& program, const QStringList& args, int seconds)
{
    QProcess process;
    process.start(program, args);
    ToolRun result;
    result.finished = process.waitForFinished(seconds * 1000);
    // A program still running at the deadline is killed and given five more seconds to exit, so
    // the test never leaves it behind.
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// A program counts as installed when it is found on the executable search path; tests needing it
// are skipped otherwise.
bool installed(const char* program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The texts of each page, in the order the report prints them.
const std::vector<std::vector<std::string>> PageTexts = {
    {"Recibo", "de", "entrega", "Formul\xC3\xA1rio", "Valor", "Taxa", "10,00", "Protocolo", "0042", "Este", "recibo",
     "comprova", "a", "entrega", "do", "formul\xC3\xA1rio", "pelo", "proponente."},
    {"Segunda", "folha"},
};

// A receipt-like report: fonts, boxed tab columns, a memo and a page break.
void printSample(TBaseReport& r)
{
    r.SetFont("Times New Roman", 16);
    r.SetBold(true);
    r.PrintLn("Recibo de entrega");
    r.SetFont("Arial", 10);
    r.SetTab(1, pjLeft, 2, 5, blAll, 0);
    r.SetTab(-1, pjRight, 1.5, 5, blAll, 10);
    r.PrintLn("\tFormul\xC3\xA1rio\tValor");
    r.PrintLn("\tTaxa\t10,00");
    r.ClearTabs();
    r.SetFont("Courier New", 10);
    r.PrintLn("Protocolo 0042");
    r.SetFont("Arial", 10);
    // The memo runs from 1 to 3 inches, two inches wide, so its sentence wraps over several lines;
    // the expected page words still list it in order.
    TMemoBuf memo;
    memo.SetText("Este recibo comprova a entrega do formul\xC3\xA1rio pelo proponente.");
    memo.PrintStart = 1;
    memo.PrintEnd = 3;
    r.PrintMemo(memo, 0, false);
    r.NewPage();
    r.SetFont("Arial", 12);
    r.PrintCenter("Segunda folha", 4.25);
    r.NewLine();
}

// The index of the first word not found among the text's words after the ones before it; -1 when
// every word stands there, whole and in order.
int missingFrom(const std::string& text, const std::vector<std::string>& wanted)
{
    // Each wanted word is searched from just past the previous match, so order matters: in "a b a
    // c", {"a", "c"} gives -1, while {"c", "a"} finds "c" at 3, finds no "a" after it and returns
    // 1.
    const QStringList tokens = words(text);
    qsizetype at = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        at = tokens.indexOf(QString::fromStdString(wanted[i]), at);
        if (at < 0)
            return static_cast<int>(i);
        ++at;
    }
    return -1;
}

class FilerReadBackTest : public ::testing::Test {
protected:
    // Every test starts with a fresh fake printer backend, so the filers run the same way on
    // machines with or without real printers.
    void SetUp() override
    {
        ResetReportDevice(
            std::make_unique<report::testing::FakePrinterBackend>(std::make_shared<report::testing::FakePrintSystem>()));
    }

    // Sets up a filer to write into the test folder under the given name and runs the given print
    // function as its report body, printReceipt unless another is passed.
    template <typename Filer>
    std::string write(const std::string& name, Filer& filer, void (*print)(TBaseReport&) = printReceipt)
    {
        filer.StreamMode = smFile;
        filer.FileName = (folder / name).string();
        // The ampersand in the title checks that the title is escaped as well as the body text.
        filer.Title = "Recibo & protocolo";
        // The filer hands itself to OnPrint as a TReportComponent; the cast gives the print
        // function the report interface it draws with.
        filer.OnPrint = [print](TReportComponent& sender) { print(static_cast<TBaseReport&>(sender)); };
        filer.Execute();
        // Execute writes the file; its path comes back for the readers.
        return filer.FileName;
    }

    QString folderPath(const std::string& name) const { return QString::fromStdString((folder / name).string()); }

    // The folder holding every file a test writes.
    testsupport::TestFolder folder;
};

TEST_F(FilerReadBackTest, UnrtfReadsTheTextsParagraphsAndPageBreak)
{
    auto filer = TBaseReport::Create<TRTFFiler>();
    const std::string file = write("receipt.rtf", *filer);

    // unrtf must return exactly the printed words, with the escaped braces, angle brackets,
    // ampersand and backslash restored.
    EXPECT_EQ(words(unrtfText(file)),
              QStringList({"Recibo", "{1}", "<A&B>", "Nome", "Valor", "Taxa", "10,00", "Fim\\"}));

    // unrtf's HTML output keeps the layout: the checks below want bold before the heading, the
    // page break after the last column value, and the centred text after the break.
    const std::string html = runTool("unrtf", {"--html", QString::fromStdString(file)});
    const std::size_t body = html.find("<body>");
    ASSERT_NE(body, std::string::npos);
    const std::size_t bold = html.find("<b>", body);
    const std::size_t heading = html.find("Recibo", body);
    const std::size_t pageBreak = html.find("<hr>", body);
    const std::size_t centre = html.find("<center>", body);
    const std::size_t last = html.find("Fim", body);
    EXPECT_LT(bold, heading);
    EXPECT_LT(html.find("10,00", body), pageBreak);
    EXPECT_LT(pageBreak, centre);
    EXPECT_LT(centre, last);
    // A missing closing word would leave every comparison above with npos on one side, so its
    // presence is checked on its own.
    EXPECT_NE(last, std::string::npos);
}

TEST_F(FilerReadBackTest, PythonsHtmlParserReadsTheTextsUnchangedAndTheTablesClosed)
{
    auto filer = TBaseReport::Create<THTMLFiler>();
    // The lister prints the title, each text node and the count of tables still open at the end,
    // which must be zero.
    const std::string file = write("receipt.htm", *filer);
    // A tab whose cell has no text yet gets a non-breaking blank (U+00A0), which strip() removes.
    EXPECT_EQ(htmlTexts(file),
              QStringList({"Recibo & protocolo", "Recibo {1} <A&B>", "Nome", "Valor", "Taxa", "10,00", "Fim\\",
                           "tables open: 0"}));
}

TEST_F(FilerReadBackTest, PythonsHtmlParserReadsWindows1252Text)
{
    auto filer = TBaseReport::Create<THTMLFiler>();
    filer->StreamMode = smFile;
    filer->FileName = (folder / "accents.htm").string();
    // An empty title leaves only the printed line as text.
    filer->Title = "";
    // The line holds letters outside ASCII, so the parser has to decode the file's single-byte
    // encoding to list it unchanged.
    filer->OnPrint = [](TReportComponent& sender) { static_cast<TBaseReport&>(sender).PrintLn("Declaração € «ok»"); };
    filer->Execute();
    const std::string listed =
        runTool("python3", {"-c", report::testing::HtmlTextLister, QString::fromStdString(filer->FileName)});
    EXPECT_EQ(listed, "Declaração € «ok»\ntables open: 0\n");
}

} // namespace

TEST_F(FilerReadBackTest, LibreOfficePrintsTheRtfWithEveryTextOnItsPage)
{
    // The tests from here on need an outside program and are skipped where it is missing.
    if (!installed("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed";
    TRTFFiler filer;
    const std::string rtf = write("recibo.rtf", filer, printSample);
    // A private profile folder keeps the conversion from using or changing the user's own
    // LibreOffice settings.
    QDir().mkpath(folderPath("profile"));
    const ToolRun convert = runOracle(
        "soffice",
        {"--headless", "--norestore", "-env:UserInstallation=file://" + folderPath("profile"), "--convert-to", "pdf",
         "--outdir", folderPath("pdf"), QString::fromStdString(rtf)},
        180);
    ASSERT_TRUE(convert.finished) << "soffice did not finish";
    // LibreOffice names the PDF after the RTF file and puts it in the output folder.
    const std::string pdf = (folder / "pdf" / "recibo.pdf").string();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf))) << convert.out << convert.err;
    // pdfinfo must count two pages, so the RTF page break survived.
    EXPECT_TRUE(QString::fromStdString(runOracle("pdfinfo", {QString::fromStdString(pdf)}, 60).out)
                    .contains(QRegularExpression("Pages:\\s+2\\n")));
    for (std::size_t page = 0; page < PageTexts.size(); ++page) {
        const std::string text = pdfText(pdf, static_cast<int>(page) + 1);
        // Each page is checked only against its own words, so text moved to the wrong page fails.
        const int missing = missingFrom(text, PageTexts[page]);
        EXPECT_EQ(missing, -1) << "page " << page + 1 << " lacks \""
                               << (missing < 0 ? "" : PageTexts[page][static_cast<std::size_t>(missing)])
                               << "\" in order:\n" << text;
    }
}

TEST_F(FilerReadBackTest, TidyFindsNoErrorsInTheHtml)
{
    if (!installed("tidy"))
        GTEST_SKIP() << "tidy is not installed";
    THTMLFiler filer;
    const std::string html = write("recibo.htm", filer, printSample);
    // "-errors" limits tidy to reporting problems and "-q" drops its summary, so the error text
    // holds only findings.
    const ToolRun tidy = runOracle("tidy", {"-errors", "-q", QString::fromStdString(html)}, 60);
    ASSERT_TRUE(tidy.finished);
    // Exit code 2 means errors; 1 warnings only.
    EXPECT_LT(tidy.exitCode, 2) << tidy.err;
    EXPECT_EQ(tidy.err.find("Error:"), std::string::npos) << tidy.err;
}

TEST_F(FilerReadBackTest, ChromiumPrintsTheHtmlWithEveryText)
{
    if (!installed("chromium"))
        GTEST_SKIP() << "Chromium is not installed";
    THTMLFiler filer;
    const std::string html = write("recibo.htm", filer, printSample);
    QDir().mkpath(folderPath("chromium-profile"));
    const QString pdf = folderPath("recibo-html.pdf");
    const ToolRun print = runOracle(
        "chromium",
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + folderPath("chromium-profile"), "--print-to-pdf=" + pdf,
         "file://" + QString::fromStdString(html)},
        120);
    ASSERT_TRUE(print.finished) << "chromium did not finish";
    ASSERT_TRUE(QFile::exists(pdf)) << print.out << print.err;
    // The whole PDF is read as one text, so only the order of the words is checked, not where
    // Chromium breaks the pages.
    const std::string text = pdfText(pdf.toStdString());
    std::vector<std::string> all;
    for (const auto& page : PageTexts)
        all.insert(all.end(), page.begin(), page.end());
    const int missing = missingFrom(text, all);
    EXPECT_EQ(missing, -1) << "lacks \"" << (missing < 0 ? "" : all[static_cast<std::size_t>(missing)])
                           << "\" in order:\n" << text;
}
