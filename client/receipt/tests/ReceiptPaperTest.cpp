// The receipt's paper on the system's queues, read back from the jobs a private cupsd captures: the
// first receipt of a transfer window on A4 wherever the queue offers it, a later one on the paper
// the user picked.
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
#include <gtest/gtest.h>

using testsupport::CupsQueues;
using testsupport::ModalAnswerer;
using testsupport::PrivateCupsd;
using testsupport::TestDriver;

namespace {

// One receipt of the window: printed from its preview, after the user picked `pickedPaper` in the
// printer setup window (none: printed as it is), and the job the queue receives.
struct Receipt {
    const char* pickedPaper;
    const char* media;
    const char* pageSize; // pdfinfo's name of the page
};

struct PaperRow {
    const char* name;
    const char* locale;
    // The server's default queue is the one the print window starts with.
    CupsQueues queues;
    // The papers the printer setup window offers for the queue.
    std::vector<std::string> papersShown;
    std::vector<Receipt> receipts;
};

TestDriver driverOf(std::vector<testsupport::DriverPaper> papers, const char* defaultPaper)
{
    return {std::move(papers), defaultPaper, {}, {}};
}

const std::vector<PaperRow>& Rows()
{
    static const std::vector<PaperRow> rows = [] {
        const testsupport::DriverPaper a4{"A4", 595, 842}, letter{"Letter", 612, 792};
        const CupsQueues raw{{}, "capture", {}};
        const CupsQueues a4AndLetter{{"laser"}, "laser", {{"laser", driverOf({a4, letter}, "Letter")}}};
        const CupsQueues letterAlone{{"carta"}, "carta", {{"carta", driverOf({letter}, "Letter")}}};
        const std::vector<std::string> standard{"Carta", "Ofício",   "Executivo", "A3",
                                                "A4",    "A5",       "B5 (JIS)",  "Personalizado"};
        const Receipt first{nullptr, "A4", "A4"};
        const Receipt laterOnCarta{"Carta", "Letter", "letter"};
        return std::vector<PaperRow>{
            // The locale's paper is Letter: the queue starts on it, and the receipt asks for A4.
            {"a queue without a driver", "en_US.UTF-8", raw, standard, {first}},
            {"a driver with A4 and Letter, Letter its default", "pt_BR.UTF-8", a4AndLetter, {}, {first}},
            {"a driver with Letter alone", "pt_BR.UTF-8", letterAlone, {}, {{nullptr, "Letter", "letter"}}},
            {"a later receipt on a queue without a driver", "pt_BR.UTF-8", raw, standard, {first, laterOnCarta}},
            {"a later receipt on a driver's queue", "pt_BR.UTF-8", a4AndLetter, {"A4", "Carta"},
             {first, laterOnCarta}},
            // No size can be given for it there: it is the paper the queue starts on.
            {"the user's own paper on a queue without a driver", "pt_BR.UTF-8", raw, standard,
             {first, {"Personalizado", "A4", "A4"}}},
        };
    }();
    return rows;
}

constexpr const char* RowVariable = "TIRN_RECEIPT_PAPER_ROW";

std::vector<std::string> itemsOf(const QComboBox& box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemText(i).toStdString());
    return items;
}

// The preview's print button, the print window's Impressora and OK; the paper, when one is picked,
// chosen in the printer setup window, whose papers are kept in `shown`.
void printFromPreview(ModalAnswerer& answerer, const char* pickedPaper, std::vector<std::string>& shown)
{
    answerer.expect(client::testing::ReceiptPreviewWindow(), [](QWidget* preview) {
        QTimer::singleShot(0, preview, [preview] {
            ModalAnswerer::clickChild(preview, "SBPrint");
            preview->close();
        });
    });
    answerer.expect(client::testing::ReceiptPrintWindow(), [pickedPaper](QWidget* print) {
        QTimer::singleShot(0, print, [print, pickedPaper] {
            if (pickedPaper)
                ModalAnswerer::clickChild(print, "SetupBB");
            ModalAnswerer::clickChild(print, "OKBB");
        });
    });
    if (!pickedPaper)
        return;
    answerer.expect("PrinterSetupForm", [pickedPaper, &shown](QWidget* setup) {
        shown = itemsOf(*setup->findChild<QComboBox*>("PaperCB"));
        report::testing::ChoosePaper(*setup, QString::fromUtf8(pickedPaper));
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

bool hasOption(const testsupport::CapturedJob& job, const std::string& option)
{
    return (" " + job.options() + " ").find(" " + option + " ") != std::string::npos;
}

} // namespace

// One row in a process of its own, started by ReceiptPaperTest: libcups settles on its server at
// the first question, and the report device lives as long as the process.
TEST(ReceiptPaperChild, PrintsTheRowsReceipts)
{
    const PaperRow& row = Rows().at(std::stoul(qEnvironmentVariable(RowVariable).toStdString()));
    PrivateCupsd cupsd(row.queues);
    cupsd.pinClient();
    ASSERT_TRUE(cupsd.waitUntilServing()) << cupsd.errorLog();
    report::ResetReportDevice(report::MakeSystemPrinterBackend());
    client::InitializeLibraryState(client::libraryState());
    client::testing::DefineSampleReceiptData();

    client::TfMirrantClient window;
    ModalAnswerer answerer;
    for (std::size_t i = 0; i < row.receipts.size(); ++i) {
        const Receipt& receipt = row.receipts[i];
        SCOPED_TRACE("receipt " + std::to_string(i + 1));
        std::vector<std::string> shown;
        printFromPreview(answerer, receipt.pickedPaper, shown);
        window.PrintReceipt(i > 0);
        EXPECT_EQ(answerer.pending(), 0) << answerer.seen().join(", ").toStdString();
        if (receipt.pickedPaper) {
            EXPECT_EQ(shown, row.papersShown);
        }
        // The job is the server's as soon as the print returns: one more, on the default queue.
        const std::vector<testsupport::SubmittedJob> submitted = cupsd.submittedJobs();
        ASSERT_EQ(submitted.size(), i + 1) << "jobs on the server: " << namesOf(submitted);
        ASSERT_EQ(submitted.back().queue, row.queues.defaultQueue) << "jobs on the server: " << namesOf(submitted);
        std::vector<testsupport::CapturedJob> jobs;
        const auto capturedOrOver = [&] {
            jobs = jobsInOrder(cupsd, row.queues.defaultQueue);
            return jobs.size() > i || isOver(cupsd, submitted.back().id);
        };
        ASSERT_TRUE(testsupport::waitUntil(capturedOrOver, std::chrono::seconds(30))) << cupsd.errorLog();
        jobs = jobsInOrder(cupsd, row.queues.defaultQueue);
        ASSERT_EQ(jobs.size(), i + 1) << "the job ended without reaching the queue's device\n" << cupsd.errorLog();
        EXPECT_TRUE(hasOption(jobs[i], std::string("media=") + receipt.media)) << jobs[i].options();
        const client::testing::PdfInfo page = client::testing::ReadPdfInfo(jobs[i].data.string());
        EXPECT_TRUE(page.pageSize.ends_with(std::string("(") + receipt.pageSize + ")")) << page.pageSize;
    }
}

TEST(ReceiptPaperTest, TheFirstReceiptIsA4WhereTheQueueOffersItAndALaterOneKeepsThePaperTheUserPicked)
{
    ASSERT_TRUE(PrivateCupsd::Installed()) << "cupsd is not installed (scripts/install-deps.sh installs it)";
    const testsupport::PrivateLocales locales({"pt_BR.UTF-8", "en_US.UTF-8"});
    ASSERT_TRUE(locales.built) << locales.failure;
    for (std::size_t i = 0; i < Rows().size(); ++i) {
        SCOPED_TRACE(Rows()[i].name);
        locales.pin(Rows()[i].locale);
        qputenv(RowVariable, QByteArray::number(static_cast<qulonglong>(i)));
        testsupport::expectChildPasses("ReceiptPaperChild.PrintsTheRowsReceipts");
    }
}
