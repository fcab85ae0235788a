// Tests of printing to a CUPS queue, against a private cupsd whose queue captures what it receives.
#include "report/device/CupsPrinters.h"
#include "report/device/PrintDevice.h"
#include "report/VeveviVevidev.h"

#include "TestFolder.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cups/cups.h>
#include <gtest/gtest.h>

using namespace report;

namespace {

const char* const CaptureBackend = R"(#!/bin/sh
# Without arguments a backend lists devices: there are none to find.
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
printf '%s\n' "$@" > "$out/job-$1.args.part"
# The documents of a job of several come through filters on standard input, one after another.
if [ $# -ge 6 ] && [ ! -p /dev/stdin ]; then cat "$6" >> "$out/job-$1.data"; else cat >> "$out/job-$1.data"; fi
echo "$#" >> "$out/job-$1.calls"
mv "$out/job-$1.args.part" "$out/job-$1.args"
)";

// The filter a queue runs on each document of a job of several; here it passes the bytes on as they are.
const char* const PassFilter = R"(#!/bin/sh
if [ $# -ge 6 ]; then exec cat "$6"; else exec cat; fi
)";

std::string run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified().toStdString();
}

// A cupsd of the test's own, on a socket in a private folder, with one raw queue "capture".
class PrivateCupsd {
public:
    PrivateCupsd()
    {
        const QString root = QString::fromStdString(folder.path().string());
        for (const char* sub : {"root", "bin/backend", "bin/filter", "spool", "cache", "state", "log", "tmp", "out"})
            QDir().mkpath(root + "/" + sub);
        QFile::link("/usr/lib/cups/daemon", root + "/bin/daemon");
        write("bin/backend/capture", CaptureBackend);
        // Owner-only permissions make cupsd run the backend as root, who may write the capture folder.
        QFile::setPermissions(root + "/bin/backend/capture", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Filters run as the unprivileged user, who must reach them through the test's folder.
        QFile::setPermissions(root, QFile::permissions(root) | QFile::ExeOther | QFile::ExeGroup);
        write("bin/filter/gziptoany", PassFilter);
        QFile::setPermissions(root + "/bin/filter/gziptoany", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                   | QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther);
        write("cups-files.conf", "ServerRoot " + root + "/root\nServerBin " + root + "/bin\nDataDir /usr/share/cups\n"
                  "RequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\n"
                  "TempDir " + root + "/tmp\nAccessLog " + root + "/log/access_log\nErrorLog " + root
                  + "/log/error_log\nPageLog " + root + "/log/page_log\nPrintcap " + root
                  + "/printcap\nSandboxing Relaxed\n");
        write("cupsd.conf", "Listen " + socket() + "\nLogLevel debug\nWebInterface No\nBrowsing No\n"
                            "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
        write("root/printers.conf", "<Printer capture>\nInfo Capture\nDeviceURI capture:" + root
                                        + "/out\nState Idle\nAccepting Yes\n</Printer>\n");
        daemon.start("cupsd", {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
        started = daemon.waitForStarted(10000);
    }
    ~PrivateCupsd()
    {
        daemon.terminate();
        if (!daemon.waitForFinished(10000))
            daemon.kill();
        daemon.waitForFinished(5000);
    }

    QString socket() const { return QString::fromStdString((folder / "cups.sock").string()); }
    std::string errorLog() const { return testsupport::readFile(folder / "log" / "error_log"); }

    // The socket file appears when cupsd binds it, before it listens and serves: ready is when
    // it answers a request about the queue.
    static bool answersForTheQueue()
    {
        cups_dest_t* queue = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "capture", nullptr);
        if (queue)
            cupsFreeDests(1, queue);
        return queue != nullptr;
    }

    testsupport::TestFolder folder;
    QProcess daemon;
    bool started = false;
    bool ready = false;

private:
    void write(const QString& name, const QString& text) const { folder.write(name.toStdString(), text.toStdString()); }
};

class CupsPrintersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/local/sbin"}).isEmpty())
            return;
        cupsd = new PrivateCupsd;
        qputenv("CUPS_SERVER", cupsd->socket().toUtf8());
        // Work files of this program only, so the checks on them see no other test's.
        QDir().mkpath(QString::fromStdString((cupsd->folder / "work").string()));
        qputenv("TMPDIR", QByteArray::fromStdString((cupsd->folder / "work").string()));
        cupsd->ready = cupsd->started && testsupport::waitUntil(PrivateCupsd::answersForTheQueue, std::chrono::seconds(30));
    }
    static void TearDownTestSuite()
    {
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
    ASSERT_EQ(device.GetPrinters().size(), 1u) << cupsd->errorLog();
    const TPrintDeviceItem& line = device.GetPrinters()[0];
    EXPECT_EQ(line.name.device, "capture");
    EXPECT_EQ(line.name.port, "capture:" + (cupsd->folder / "out").string());
    EXPECT_EQ(line.text, "capture on " + line.name.port);
    ASSERT_NE(device.GetDevMode(), nullptr);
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
    const auto captured = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(cupsd->folder / "out"))
            if (entry.path().extension() == ".args"
                && testsupport::readFile(entry.path()).find("Recibo de entrega") != std::string::npos)
                args = entry.path();
        return !args.empty();
    };
    ASSERT_TRUE(testsupport::waitUntil(captured, std::chrono::seconds(30))) << cupsd->errorLog();
    const std::string argv = testsupport::readFile(args);
    EXPECT_NE(argv.find("Recibo de entrega\n2\n"), std::string::npos) << argv; // title, then copies
    EXPECT_NE(argv.find("multiple-document-handling=separate-documents-collated-copies"), std::string::npos) << argv;
    const QString data = QString::fromStdString(std::filesystem::path(args).replace_extension(".data").string());
    EXPECT_NE(run("pdfinfo", {data}).find("Pages: 2"), std::string::npos);
    const std::string text = run("pdftotext", {data, "-"});
    EXPECT_NE(text.find("Primeira folha"), std::string::npos) << text;
    EXPECT_NE(text.find("Segunda folha"), std::string::npos) << text;
}

TEST_F(CupsPrintersTest, AbortedJobSubmitsNothingAndLeavesNoWorkFile)
{
    const QDir out(QString::fromStdString((cupsd->folder / "out").string()));
    const auto captures = [&] { return out.entryList({"*.args"}, QDir::Files).size(); };
    const auto before = captures();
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
    EXPECT_EQ(captures(), before + 1);
}

TEST_F(CupsPrintersTest, RawPrinterDataReachesTheQueueUnchangedBeforeThePages)
{
    std::string raw;
    for (int i = 0; i < 255; ++i)
        raw += static_cast<char>(255 - i);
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
    ASSERT_TRUE(testsupport::waitUntil(captured, std::chrono::seconds(30))) << cupsd->errorLog();
    const std::string bytes = testsupport::readFile(data);
    ASSERT_GE(bytes.size(), raw.size());
    EXPECT_EQ(bytes.substr(0, raw.size()), raw);
    EXPECT_EQ(bytes.substr(raw.size(), 5), "%PDF-");
    const QString pdf = QString::fromStdString((cupsd->folder / "pages.pdf").string());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(bytes.substr(raw.size())));
    file.close();
    EXPECT_NE(run("pdftotext", {pdf, "-"}).find("Folha impressa"), std::string::npos);
}
