// The receipt's print job on the system's queues, read back from what a private cupsd hands the
// queue's device: the first receipt of a transfer window on A4 wherever the queue offers it and on
// one side, a later one on the paper or from the tray the user picked; a driver's filter, marking
// the job's options on the queue's driver, takes the same paper, tray and sides.
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientState.h"
#include "client/window/TfMirrantClient.h"

#include "ChildRun.h"
#include "ModalAnswerer.h"
#include "PrivateCupsd.h"
#include "PrivateLocales.h"
#include "ReceiptPdf.h"
#include "ReceiptWindows.h"
#include "SampleReceiptData.h"
#include "TestWait.h"
#include "report/device/PrintDevice.h"
#include "report/device/SystemPrinters.h"
#include "report/windows/tests/PrinterChoice.h"

#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using testsupport::CupsQueues;
using testsupport::ModalAnswerer;
using testsupport::PrivateCupsd;
using testsupport::TestDriver;

namespace {

// A line the user picks in a box of the printer setup window ("PaperCB" or "SourceCB"); no box: the
// receipt is printed as it is.
struct Pick {
    const char* box = nullptr;
    const char* line = nullptr;
};

// One receipt of the window, printed from its preview, and the job the queue's device receives.
struct Receipt {
    Pick picked;
    // Among the options cupsd hands the device.
    std::vector<std::string> options;
    // The choices a driver's filter marks on the queue's driver from those options; none for a
    // queue without a driver.
    std::map<std::string, std::string> marked;
    const char* pageSize; // pdfinfo's name of the page
    // The preview is closed while the job is being printed, as soon as it can be.
    bool previewClosedWhilePrinting = false;
    // The print server is stopped and started again before this receipt, as by a reboot.
    bool serverRestartedBefore = false;
};

struct JobRow {
    const char* name;
    const char* locale;
    // The server's default queue is the one the print window starts with.
    CupsQueues queues;
    // The lines the printer setup window offers in the box the row's receipts pick from.
    std::vector<std::string> linesShown;
    std::vector<Receipt> receipts;
};

TestDriver driverOf(std::vector<testsupport::DriverPaper> papers, const char* defaultPaper)
{
    return {std::move(papers), defaultPaper, {}, {}, {}};
}

// An office printer's driver: A4 and Letter, five trays and one of its own, and both sides.
TestDriver officeDriver(const char* defaultDuplex)
{
    return {{{"A4", 595, 842}, {"Letter", 612, 792}},
            "Letter",
            {"Auto/Automatic", "Tray1/Tray 1", "Tray2/Tray 2", "Tray3/Tray 3", "Manual/Manual Feed",
             "Letterhead/Gaveta do papel timbrado"},
            "Auto",
            defaultDuplex};
}

// A receipt from the office printer's tray `slot`, on A4 and on one side.
Receipt onTheOffice(Pick picked, const char* slot)
{
    return {picked,
            {"media=A4", "sides=one-sided", "Duplex=None", std::string("InputSlot=") + slot},
            {{"PageSize", "A4"}, {"InputSlot", slot}, {"Duplex", "None"}},
            "A4"};
}

// The tray picked in the setup window as `line`.
Receipt fromTray(const char* line, const char* slot)
{
    return onTheOffice({"SourceCB", line}, slot);
}

Receipt afterAServerRestart(Receipt receipt)
{
    receipt.serverRestartedBefore = true;
    return receipt;
}

const std::vector<JobRow>& Rows()
{
    static const std::vector<JobRow> rows = [] {
        const testsupport::DriverPaper a4{"A4", 595, 842}, letter{"Letter", 612, 792};
        const CupsQueues raw{{}, "capture", {}};
        const CupsQueues a4AndLetter{{"laser"}, "laser", {{"laser", driverOf({a4, letter}, "Letter")}}};
        const CupsQueues letterAlone{{"carta"}, "carta", {{"carta", driverOf({letter}, "Letter")}}};
        const CupsQueues oneSided{{"office"}, "office", {{"office", officeDriver("None")}}};
        const CupsQueues longEdge{{"office"}, "office", {{"office", officeDriver("DuplexNoTumble")}}};
        const std::vector<std::string> standard{"Carta", "Ofício",   "Executivo", "A3",
                                                "A4",    "A5",       "B5 (JIS)",  "Personalizado"};
        const std::vector<std::string> trays{"Seleção automática", "Bandeja 1",          "Bandeja 2",
                                             "Bandeja 3",          "Alimentação manual", "Gaveta do papel timbrado"};
        const Receipt first{{}, {"media=A4"}, {}, "A4"};
        const Receipt firstOnADriver{{}, {"media=A4"}, {{"PageSize", "A4"}}, "A4"};
        const Receipt laterOnCarta{{"PaperCB", "Carta"}, {"media=Letter"}, {}, "letter"};
        const Receipt firstOnTheOffice = onTheOffice({}, "Auto");
        return std::vector<JobRow>{
            // The locale's paper is Letter: the queue starts on it, and the receipt asks for A4.
            {"a queue without a driver", "en_US.UTF-8", raw, standard, {first}},
            {"a driver with A4 and Letter, Letter its default", "pt_BR.UTF-8", a4AndLetter, {}, {firstOnADriver}},
            {"a driver with Letter alone",
             "pt_BR.UTF-8",
             letterAlone,
             {},
             {{{}, {"media=Letter"}, {{"PageSize", "Letter"}}, "letter"}}},
            {"a later receipt on a queue without a driver", "pt_BR.UTF-8", raw, standard, {first, laterOnCarta}},
            {"a later receipt on a driver's queue",
             "pt_BR.UTF-8",
             a4AndLetter,
             {"A4", "Carta"},
             {firstOnADriver, {{"PaperCB", "Carta"}, {"media=Letter"}, {{"PageSize", "Letter"}}, "letter"}}},
            // No size can be given for it there: it is the paper the queue starts on.
            {"the user's own paper on a queue without a driver", "pt_BR.UTF-8", raw, standard,
             {first, {{"PaperCB", "Personalizado"}, {"media=A4"}, {}, "A4"}}},
            // Each tray picked reaches the driver; the sides stay one, as the report was made.
            {"each tray of a driver that prints on one side unless asked",
             "pt_BR.UTF-8",
             oneSided,
             trays,
             {firstOnTheOffice, fromTray("Bandeja 1", "Tray1"), fromTray("Bandeja 2", "Tray2"),
              fromTray("Bandeja 3", "Tray3"), fromTray("Alimentação manual", "Manual"),
              fromTray("Gaveta do papel timbrado", "Letterhead"), fromTray("Seleção automática", "Auto")}},
            {"a driver that prints on both sides unless asked", "pt_BR.UTF-8", longEdge, trays,
             {firstOnTheOffice, fromTray("Bandeja 2", "Tray2")}},
            // The rows above show the trays of a server that has just loaded the driver. Restarted
            // before the program asks, it no longer publishes the queue's texts, and the driver still
            // names its own tray.
            {"a driver's own tray after the print server restarts", "pt_BR.UTF-8", oneSided, trays,
             {afterAServerRestart(firstOnTheOffice), fromTray("Gaveta do papel timbrado", "Letterhead")}},
            // The job goes out whole all the same.
            {"the preview closed in the middle of its print", "pt_BR.UTF-8", oneSided, {},
             {{{}, firstOnTheOffice.options, firstOnTheOffice.marked, "A4", true}}},
        };
    }();
    return rows;
}

constexpr const char* RowVariable = "TIRN_RECEIPT_JOB_ROW";

std::vector<std::string> itemsOf(const QComboBox& box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemText(i).toStdString());
    return items;
}

// Closes the preview at the first moment its print job is open and the print lets events in;
// `closed` tells that it came.
void closeWhilePrinting(QWidget* preview, bool& closed)
{
    auto* watch = new QTimer(preview);
    QObject::connect(watch, &QTimer::timeout, preview, [preview, watch, &closed] {
        if (!report::GetReportDevice().Printing())
            return;
        watch->stop();
        closed = true;
        preview->close();
    });
    watch->start(0);
}

// The preview's print button, the print window's Impressora and OK; the line picked, when there is
// one, chosen in the printer setup window, whose lines in that box are kept in `shown`.
void printFromPreview(ModalAnswerer& answerer, const Receipt& receipt, std::vector<std::string>& shown,
                      bool& closedWhilePrinting)
{
    answerer.expect(client::testing::ReceiptPreviewWindow(), [&receipt, &closedWhilePrinting](QWidget* preview) {
        QTimer::singleShot(0, preview, [preview, &receipt, &closedWhilePrinting] {
            if (receipt.previewClosedWhilePrinting)
                closeWhilePrinting(preview, closedWhilePrinting);
            ModalAnswerer::clickChild(preview, "SBPrint");
            preview->close();
        });
    });
    const Pick picked = receipt.picked;
    answerer.expect(client::testing::ReceiptPrintWindow(), [picked](QWidget* print) {
        QTimer::singleShot(0, print, [print, picked] {
            if (picked.box)
                ModalAnswerer::clickChild(print, "SetupBB");
            ModalAnswerer::clickChild(print, "OKBB");
        });
    });
    if (!picked.box)
        return;
    answerer.expect("PrinterSetupForm", [picked, &shown](QWidget* setup) {
        shown = itemsOf(*setup->findChild<QComboBox*>(picked.box));
        report::testing::ChooseAndConfirm(*setup, picked.box, QString::fromUtf8(picked.line),
                                          Qt::MatchExactly | Qt::MatchCaseSensitive);
    });
}

// The queue's jobs in the order they came.
std::vector<testsupport::CapturedJob> jobsInOrder(const PrivateCupsd& cupsd, const std::string& queue)
{
    std::vector<testsupport::CapturedJob> jobs = cupsd.capturedJobs(queue);
    std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.arguments.at(0)) < std::stoi(b.arguments.at(0));
    });
    return jobs;
}

std::string namesOf(const std::vector<testsupport::SubmittedJob>& jobs)
{
    std::string names;
    for (const testsupport::SubmittedJob& job : jobs)
        names += (names.empty() ? "" : ", ") + std::to_string(job.id) + " on " + job.queue;
    return names.empty() ? "none" : names;
}

bool isOver(const PrivateCupsd& cupsd, int id)
{
    const std::vector<testsupport::SubmittedJob> jobs = cupsd.submittedJobs();
    return std::any_of(jobs.begin(), jobs.end(), [id](const auto& job) { return job.id == id && job.over; });
}

// The options as cupsd lists them for the device, one "name=value" each.
std::vector<std::string> optionsOf(const testsupport::CapturedJob& job)
{
    std::vector<std::string> options;
    std::istringstream words(job.options());
    for (std::string word; words >> word;)
        options.push_back(word);
    return options;
}

std::vector<std::string> optionsMarked(const std::map<std::string, std::string>& marked)
{
    std::vector<std::string> names;
    for (const auto& [name, choice] : marked)
        names.push_back(name);
    return names;
}

} // namespace

// One row in a process of its own, started by ReceiptPrintJobTest: libcups settles on its server at
// the first question, and the report device lives as long as the process.
TEST(ReceiptPrintJobChild, PrintsTheRowsReceipts)
{
    const JobRow& row = Rows().at(std::stoul(qEnvironmentVariable(RowVariable).toStdString()));
    PrivateCupsd cupsd(row.queues);
    cupsd.pinClient();
    ASSERT_TRUE(cupsd.waitUntilServing()) << cupsd.errorLog();
    report::ResetReportDevice(report::MakeSystemPrinterBackend());
    client::InitializeLibraryState(client::libraryState());
    client::testing::DefineSampleReceiptData();

    client::TfMirrantClient window;
    ModalAnswerer answerer;
    const std::string& queue = row.queues.defaultQueue;
    for (std::size_t i = 0; i < row.receipts.size(); ++i) {
        const Receipt& receipt = row.receipts[i];
        SCOPED_TRACE("receipt " + std::to_string(i + 1) + (receipt.picked.box ? std::string(", ") + receipt.picked.line : ""));
        if (receipt.serverRestartedBefore) {
            ASSERT_TRUE(cupsd.restart()) << cupsd.errorLog();
            EXPECT_EQ(cupsd.stringsFileStatus(queue), 404)
                << "the restarted server publishes the queue's texts: the row no longer shows the driver's";
        }
        std::vector<std::string> shown;
        bool closedWhilePrinting = false;
        printFromPreview(answerer, receipt, shown, closedWhilePrinting);
        window.PrintReceipt(i > 0);
        EXPECT_EQ(answerer.pending(), 0) << answerer.seen().join(", ").toStdString();
        EXPECT_EQ(closedWhilePrinting, receipt.previewClosedWhilePrinting) << "the preview closed while printing";
        if (receipt.picked.box) {
            EXPECT_EQ(shown, row.linesShown);
        }
        // The job is the server's as soon as the print returns: one more, on the default queue.
        const std::vector<testsupport::SubmittedJob> submitted = cupsd.submittedJobs();
        ASSERT_EQ(submitted.size(), i + 1) << "jobs on the server: " << namesOf(submitted);
        ASSERT_EQ(submitted.back().queue, queue) << "jobs on the server: " << namesOf(submitted);
        std::vector<testsupport::CapturedJob> jobs;
        const auto capturedOrOver = [&] {
            jobs = jobsInOrder(cupsd, queue);
            return jobs.size() > i || isOver(cupsd, submitted.back().id);
        };
        ASSERT_TRUE(testsupport::waitUntil(capturedOrOver, std::chrono::seconds(30))) << cupsd.errorLog();
        jobs = jobsInOrder(cupsd, queue);
        ASSERT_EQ(jobs.size(), i + 1) << "the job ended without reaching the queue's device\n" << cupsd.errorLog();
        const testsupport::CapturedJob& job = jobs[i];
        EXPECT_EQ(job.title(), "Recibo");
        EXPECT_THAT(optionsOf(job), ::testing::IsSupersetOf(receipt.options));
        // One copy, as the report was made, uncollated as the print window leaves it.
        EXPECT_EQ(job.copies(), "1");
        EXPECT_THAT(optionsOf(job), ::testing::Contains("multiple-document-handling=separate-documents-uncollated-copies"));
        if (!receipt.marked.empty()) {
            EXPECT_EQ(cupsd.markedChoices(queue, job.options(), optionsMarked(receipt.marked)), receipt.marked)
                << job.options();
        }
        const client::testing::PdfInfo page = client::testing::ReadPdfInfo(job.data.string());
        EXPECT_EQ(page.pages, 1) << "the receipt's one page";
        EXPECT_TRUE(page.pageSize.ends_with(std::string("(") + receipt.pageSize + ")")) << page.pageSize;
    }
}

TEST(ReceiptPrintJobTest, TheQueueIsToldThePaperTraySidesAndCopiesTheUserChose)
{
    ASSERT_TRUE(PrivateCupsd::Installed()) << "cupsd is not installed (scripts/install-deps.sh installs it)";
    const testsupport::PrivateLocales locales({"pt_BR.UTF-8", "en_US.UTF-8"});
    ASSERT_TRUE(locales.built) << locales.failure;
    for (std::size_t i = 0; i < Rows().size(); ++i) {
        SCOPED_TRACE(Rows()[i].name);
        locales.pin(Rows()[i].locale);
        qputenv(RowVariable, QByteArray::number(static_cast<qulonglong>(i)));
        testsupport::expectChildPasses("ReceiptPrintJobChild.PrintsTheRowsReceipts");
    }
}
