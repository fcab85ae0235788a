// Tests of the virtual PDF printer, checked with poppler's pdfinfo and pdftotext.
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"
#include "report/engine/VeveviVevidev.h"

#include "report/tests/DocumentReaders.h"

#include "ScopedVariable.h"
#include "TestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace report;
using report::testing::runTool;
using ::testing::Contains;

namespace report {

// A line of a paper or bin list as the setup window shows it: the name, then the number.
static void PrintTo(const NamedNumber& item, std::ostream* out)
{
    *out << '"' << item.name << "\" " << item.number;
}

} // namespace report

namespace {

// Fixture for each PdfPrinter test. It makes a private folder and points TMPDIR at it, so any work
// file a job leaves behind can be counted. Saved PDFs go to a separate output folder, so they
// never count as leftovers.
class PdfPrinterTest : public ::testing::Test {
protected:
    // Installs a fresh PdfPrinter as the report device and returns the installed device. The
    // file-name query is empty unless a test passes one.
    TPrintDevice& device(PdfPrinter::FileNameQuery query = {})
    {
        return ResetReportDevice(std::make_unique<PdfPrinter>(std::move(query)));
    }

    // Prints one page per text, each drawn in Arial at device pixel (600, 600). A negative size in
    // gdiFont is a pixel height: -100 gives 100-pixel type.
    void printPages(TPrintDevice& d, const std::vector<QString>& texts)
    {
        d.BeginDoc();
        for (const QString& text : texts) {
            d.NewPage(true);
            platform::GdiCanvas& canvas = d.GetCanvas().CreateHandle();
            canvas.setFont(platform::GdiCanvas::gdiFont("Arial", -100));
            canvas.textOut(600, 600, text);
        }
        d.EndDoc();
    }

    // Lists the plain files left in the private temp folder. Tests expect it to be empty once a
    // job ends, meaning the job's work file was removed.
    QStringList tempEntries() const { return QDir(QString::fromStdString(temp.path().string())).entryList(QDir::Files); }

    testsupport::TestFolder temp;
    // The engine's work files go to a folder of the test's own.
    testsupport::ScopedVariable tmpdir{"TMPDIR", QByteArray::fromStdString(temp.path().string())};
    testsupport::TestFolder out;
};

} // namespace

// An explicit output file gets every page, the title as PDF metadata and each page's own paper. No
// work file is left behind.
TEST_F(PdfPrinterTest, PrintToFileWritesEveryPageWithItsPaper)
{
    TPrintDevice& d = device();
    const std::string file = (out / "recibo.pdf").string();
    d.SetOutputFileName(file);
    d.SetTitle("Recibo de entrega");
    d.BeginDoc();
    d.NewPage(true);
    d.GetCanvas().CreateHandle().setFont(platform::GdiCanvas::gdiFont("Arial", -100));
    d.GetCanvas().CreateHandle().textOut(600, 600, "Primeira folha");
    // Changing orientation while the job runs applies only to the next page. That is why page 2
    // reads 842 x 595 points while page 1 stays 595 x 842.
    d.SetOrientation(poLandScape);
    d.NewPage(true);
    d.GetCanvas().CreateHandle().textOut(600, 600, "Segunda folha");
    d.EndDoc();

    // simplified() collapses pdfinfo's padded columns to single spaces, so the fixed strings below
    // can match.
    const std::string info =
        QString::fromStdString(runTool("pdfinfo", {"-f", "1", "-l", "2", QString::fromStdString(file)}))
            .simplified()
            .toStdString();
    EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title: Recibo de entrega"), std::string::npos) << info;
    EXPECT_NE(info.find("Page 1 size: 595 x 842 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Page 2 size: 842 x 595 pts (A4)"), std::string::npos) << info;
    const std::string text = runTool("pdftotext", {QString::fromStdString(file), "-"});
    EXPECT_NE(text.find("Primeira folha"), std::string::npos) << text;
    EXPECT_NE(text.find("Segunda folha"), std::string::npos) << text;
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(PdfPrinterTest, TextLandsWhereTheDevicePixelsSay)
{
    TPrintDevice& d = device();
    const std::string file = (out / "placed.pdf").string();
    d.SetOutputFileName(file);
    printPages(d, {"Marca"});
    // 600 pixels at 600 per inch is one inch: 72 points from the left edge.
    const std::string bbox = runTool("pdftotext", {"-bbox", QString::fromStdString(file), "-"});
    const auto word = bbox.find(">Marca<");
    ASSERT_NE(word, std::string::npos) << bbox;
    // Searching backwards from the word finds the xMin of the word's own element rather than an
    // earlier one.
    const auto xMin = bbox.rfind("xMin=\"", word);
    // The offset of 6 skips past xMin=" and stod stops at the closing quote. The check allows 2
    // points either side of one inch.
    EXPECT_NEAR(std::stod(bbox.substr(xMin + 6)), 72.0, 2.0) << bbox;
}

// Without an output file, the query is asked with the job's title and the document is saved at the
// path it returns.
TEST_F(PdfPrinterTest, JobWithoutOutputFileIsSavedWhereTheQuerySays)
{
    std::string askedTitle;
    const std::string target = (out / "saved.pdf").string();
    TPrintDevice& d = device([&](const std::string& title) {
        askedTitle = title;
        return target;
    });
    d.SetTitle("Recibo");
    printPages(d, {"Guardado"});
    EXPECT_EQ(askedTitle, "Recibo");
    EXPECT_NE(runTool("pdftotext", {QString::fromStdString(target), "-"}).find("Guardado"), std::string::npos);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(",").toStdString();
    // Saved for the user like any document, not with the private job file's rights.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(target)).permissions() & QFileDevice::ReadOther);
}

// The printer has no query of its own, so the program-wide query is used. That query answers only
// for the title "Recibo".
TEST_F(PdfPrinterTest, PrinterWithoutItsOwnQueryAsksTheProgram)
{
    const std::string target = (out / "asked.pdf").string();
    PdfPrinter::SetProgramFileNameQuery([&](const std::string& title) { return title == "Recibo" ? target : ""; });
    TPrintDevice& d = device();
    d.SetTitle("Recibo");
    printPages(d, {"Perguntado"});
    // Cleared here because the query is program-wide and captures `target`, which goes out of
    // scope when the test ends.
    PdfPrinter::SetProgramFileNameQuery({});
    EXPECT_NE(runTool("pdftotext", {QString::fromStdString(target), "-"}).find("Perguntado"), std::string::npos);
}

// A query that returns an empty name saves nothing. During the query exactly one work file exists,
// its name starts with "RPT", and it is gone afterwards.
TEST_F(PdfPrinterTest, WorkFileIsNamedForTheEngineAndRemovedWhenNotSaved)
{
    QStringList seen;
    TPrintDevice& d = device([&](const std::string&) {
        seen = tempEntries();
        return std::string();
    });
    printPages(d, {"Descartado"});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("RPT")) << seen[0].toStdString();
    EXPECT_TRUE(tempEntries().isEmpty());
}

// Neither an aborted job with a drawn page nor a job with no pages asks for a file name or leaves
// any file.
TEST_F(PdfPrinterTest, AbortedOrEmptyJobsSaveNothing)
{
    bool asked = false;
    TPrintDevice& d = device([&](const std::string&) {
        asked = true;
        return (out / "never.pdf").string();
    });
    d.BeginDoc();
    d.NewPage(true);
    d.GetCanvas().CreateHandle().textOut(10, 10, "x");
    d.Abort();
    d.BeginDoc();
    d.EndDoc();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(tempEntries().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(out / "never.pdf"));
}

// A folder that does not exist is only noticed when the first page opens. Abort then leaves the
// device idle.
TEST_F(PdfPrinterTest, UnwritableOutputFileIsReported)
{
    TPrintDevice& d = device();
    d.SetOutputFileName((out / "missing-folder" / "x.pdf").string());
    d.BeginDoc();
    EXPECT_THROW(d.NewPage(true), EVeveviVevidev);
    d.Abort();
    EXPECT_FALSE(d.Printing());
}

namespace {

// Records every status caption in the order it was set.
class CaptionLog : public TStatusLabel {
public:
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    std::vector<std::string> captions;
};

} // namespace

TEST_F(PdfPrinterTest, RawPrinterDataIsDroppedAndTheStatusSaysSo)
{
    const std::string file = (out.path() / "dados.pdf").string();
    // The report run below prints to the device installed here, so the returned reference is not
    // needed.
    device([&](const std::string&) { return file; });
    CaptionLog status;
    TVeveviVevidev report;
    report.StatusLabel = &status;
    report.OnPrint = [&](TReportComponent&) {
        // The escape is split into two literals so the E is not read as part of the hex escape.
        report.PrintData("\x1B" "E");
        report.SetFont("Arial", 12);
        report.PrintLeft("Sem dados brutos", 1);
        // A page image has nothing to flood.
        report.FloodFill(2, 2, 0, 1);
    };
    report.Execute();
    EXPECT_THAT(status.captions, Contains("Printer data dropped: PDF takes no raw data."));
    EXPECT_NE(runTool("pdftotext", {QString::fromStdString(file), "-"}).find("Sem dados brutos"), std::string::npos);
}

// What its setup window offers, by the names the program's users read there and the numbers the
// engine selects them by.
TEST_F(PdfPrinterTest, OffersItsPapersAndSourceByTheirPortugueseNames)
{
    // Asked under its own device, driver and port names. The printer offers a single source and
    // these papers, each with the paper code the engine selects it by.
    const PrinterCapabilities caps = PdfPrinter().capabilities({PdfPrinter::DeviceName, PdfPrinter::DeviceName, PdfPrinter::PortName});
    EXPECT_EQ(caps.bins, (std::vector<NamedNumber>{{"Seleção automática", 7}}));
    EXPECT_EQ(caps.papers, (std::vector<NamedNumber>{{"Carta", 1}, {"Ofício", 5}, {"Executivo", 7}, {"A3", 8}, {"A4", 9},
                                                     {"A5", 11}, {"B5 (JIS)", 13}, {"Personalizado", 256}}));
}
