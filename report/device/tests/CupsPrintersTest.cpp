// Tests of printing to a CUPS queue, against a private cupsd whose queue captures what it receives.
#include "report/device/CupsPrinters.h"
#include "report/device/PrintDevice.h"
#include "report/engine/VeveviVevidev.h"

#include "PrivateCupsd.h"
#include "TestFolder.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace report;
using testsupport::PrivateCupsd;

namespace {

// A failure to finish within 30 seconds is only an expectation, so the caller's checks still run.
// simplified() collapses runs of whitespace into one space, which lets callers search for "Pages:
// 2" whatever padding pdfinfo uses.
std::string run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified().toStdString();
}

class CupsPrintersTest : public ::testing::Test {
protected:
    // This runs once for the suite. Without cupsd installed, cupsd stays null and SetUp skips
    // every test.
    static void SetUpTestSuite()
    {
        if (!PrivateCupsd::Installed())
            return;
        cupsd = new PrivateCupsd;
        // This points this process's CUPS client at the private server's socket. It must be set
        // before any test builds a CupsPrinters.
        qputenv("CUPS_SERVER", cupsd->socket().toUtf8());
        // Work files of this program only, so the checks on them see no other test's.
        QDir().mkpath(QString::fromStdString((cupsd->folder / "work").string()));
        // QDir::temp() follows TMPDIR on Unix, so the RPT* checks below look only at this folder.
        qputenv("TMPDIR", QByteArray::fromStdString((cupsd->folder / "work").string()));
        // Readiness is recorded rather than asserted here, so that each test's SetUp fails with
        // the server's error log.
        cupsd->ready = cupsd->waitUntilServing();
    }
    static void TearDownTestSuite()
    {
        // When cupsd was never created, this deletes a null pointer, which does nothing.
        delete cupsd;
        cupsd = nullptr;
        qunsetenv("CUPS_SERVER");
        qunsetenv("TMPDIR");
    }
    void SetUp() override
    {
        if (!cupsd)
            GTEST_SKIP() << "cupsd is not installed";
        ASSERT_TRUE(cupsd->started);
        ASSERT_TRUE(cupsd->ready) << cupsd->errorLog();
    }

    static PrivateCupsd* cupsd;
};

PrivateCupsd* CupsPrintersTest::cupsd = nullptr;

} // namespace

TEST_F(CupsPrintersTest, QueueIsListedWithItsDeviceUri)
{
    TPrintDevice device(std::make_unique<CupsPrinters>());
    // The private server holds exactly one queue, "capture". Its port is the capture device URI
    // with the output folder, and its text is "name on port".
    ASSERT_EQ(device.GetPrinters().size(), 1u) << cupsd->errorLog();
    const TPrintDeviceItem& line = device.GetPrinters()[0];
    EXPECT_EQ(line.name.device, "capture");
    EXPECT_EQ(line.name.port, "capture:" + (cupsd->folder / "out").string());
    EXPECT_EQ(line.text, "capture on " + line.name.port);
    ASSERT_NE(device.GetDevMode(), nullptr);
    // At least 3 copies, so the next test's request for 2 is within range.
    EXPECT_GT(device.GetMaxCopies(), 2);
}

TEST_F(CupsPrintersTest, JobIsSubmittedAsPdfWithItsOptions)
{
    TPrintDevice device(std::make_unique<CupsPrinters>());
    ASSERT_TRUE(device.SelectPrinter("capture", true));
    device.SetCopies(2);
    device.SetCollate(true);
    device.SetTitle("Recibo de entrega");
    device.BeginDoc();
    for (const char* text : {"Primeira folha", "Segunda folha"}) {
        device.NewPage(true);
        platform::GdiCanvas& canvas = device.GetCanvas().CreateHandle();
        canvas.setFont(platform::GdiCanvas::gdiFont("Arial", -100));
        canvas.textOut(600, 600, text);
    }
    device.EndDoc();

    std::filesystem::path args;
    // The server handles jobs asynchronously, so this scan is retried by waitUntil. It picks the
    // .args file of the job with this title, not some other test's.
    const auto captured = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(cupsd->folder / "out"))
            if (entry.path().extension() == ".args"
                && testsupport::readFile(entry.path()).find("Recibo de entrega") != std::string::npos)
                args = entry.path();
        return !args.empty();
    };
    ASSERT_TRUE(testsupport::waitUntil(captured, std::chrono::seconds(30))) << cupsd->errorLog();
    const std::string argv = testsupport::readFile(args);
    // The capture writes one argument per line, so the title line followed by "2" shows the copies
    // reached the queue.
    EXPECT_NE(argv.find("Recibo de entrega\n2\n"), std::string::npos) << argv; // title, then copies
    EXPECT_NE(argv.find("multiple-document-handling=separate-documents-collated-copies"), std::string::npos) << argv;
    // The submitted document sits beside the .args file with the same stem and the .data
    // extension. pdfinfo then confirms both pages arrived.
    const QString data = QString::fromStdString(std::filesystem::path(args).replace_extension(".data").string());
    EXPECT_NE(run("pdfinfo", {data}).find("Pages: 2"), std::string::npos);
    const std::string text = run("pdftotext", {data, "-"});
    EXPECT_NE(text.find("Primeira folha"), std::string::npos) << text;
    EXPECT_NE(text.find("Segunda folha"), std::string::npos) << text;
}

TEST_F(CupsPrintersTest, AbortedJobSubmitsNothingAndLeavesNoWorkFile)
{
    const QDir out(QString::fromStdString((cupsd->folder / "out").string()));
    // One .args file is written per captured job, so this counts jobs.
    const auto captures = [&] { return out.entryList({"*.args"}, QDir::Files).size(); };
    const auto before = captures();
    // This snapshots the work files before the job. After Abort the set must be exactly the same.
    const auto workFiles = QDir::temp().entryList({"RPT*"}, QDir::Files);
    TPrintDevice device(std::make_unique<CupsPrinters>());
    ASSERT_TRUE(device.SelectPrinter("capture", true));
    device.BeginDoc();
    device.NewPage(true);
    device.GetCanvas().CreateHandle().textOut(10, 10, "Nada");
    device.Abort();
    EXPECT_EQ(QDir::temp().entryList({"RPT*"}, QDir::Files), workFiles);

    // Jobs leave in order: once a later job is captured, an aborted one would have been too.
    device.BeginDoc();
    device.NewPage(true);
    device.EndDoc();
    ASSERT_TRUE(testsupport::waitUntil([&] { return captures() > before; }, std::chrono::seconds(30)));
    // Exactly one new capture means only the second job was submitted.
    EXPECT_EQ(captures(), before + 1);
}

TEST_F(CupsPrintersTest, RawPrinterDataReachesTheQueueUnchangedBeforeThePages)
{
    std::string raw;
    // 255 bytes running down from 255 to 1, so every nonzero byte value must pass through
    // unchanged.
    for (int i = 0; i < 255; ++i)
        raw += static_cast<char>(255 - i);
    // The report prints through the global device, which now targets the private server.
    ResetReportDevice(std::make_unique<CupsPrinters>());
    ASSERT_TRUE(GetReportDevice().SelectPrinter("capture", true));
    TVeveviVevidev report;
    report.Title = "Dados brutos";
    report.OnPrint = [&](TReportComponent&) {
        report.PrintData(raw + "cut off");
        report.SetFont("Arial", 12);
        report.PrintLeft("Folha impressa", 1);
    };
    report.Execute();

    const std::filesystem::path out = cupsd->folder / "out";
    std::filesystem::path data;
    const auto captured = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(out))
            if (entry.path().extension() == ".args"
                && testsupport::readFile(entry.path()).find("Dados brutos") != std::string::npos)
                data = std::filesystem::path(entry.path()).replace_extension(".data");
        return !data.empty() && std::filesystem::exists(std::filesystem::path(data).replace_extension(".args"))
            && testsupport::readFile(data).find("%%EOF") != std::string::npos;
    };
    // The job counts as complete only once the .data file holds the PDF's %%EOF, not merely once
    // it exists.
    ASSERT_TRUE(testsupport::waitUntil(captured, std::chrono::seconds(30))) << cupsd->errorLog();
    const std::string bytes = testsupport::readFile(data);
    ASSERT_GE(bytes.size(), raw.size());
    // The raw bytes must come first and unaltered. The check below requires the PDF to begin right
    // after them, so the trailing "cut off" must not reach the queue.
    EXPECT_EQ(bytes.substr(0, raw.size()), raw);
    EXPECT_EQ(bytes.substr(raw.size(), 5), "%PDF-");
    // The pages are copied to their own file so that pdftotext reads a file starting with the PDF
    // header.
    const QString pdf = QString::fromStdString((cupsd->folder / "pages.pdf").string());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(bytes.substr(raw.size())));
    file.close();
    EXPECT_NE(run("pdftotext", {pdf, "-"}).find("Folha impressa"), std::string::npos);
}
