// Tests of the papers and paper sources of CUPS queues with and without a driver, against a private cupsd.
#include "report/device/CupsPrinters.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"

#include "report/tests/DocumentReaders.h"

#include "PrivateCupsd.h"
#include "PrivateLocales.h"
#include "TestFolder.h"
#include "TestWait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

using namespace report;
using ::testing::HasSubstr;
using testsupport::PrivateCupsd;

namespace {

// "capture" has no driver; "laser" has one with two papers, Letter its default, and three sources:
// two standard ones and one of the driver's own.
testsupport::CupsQueues Queues()
{
    testsupport::TestDriver laser;
    laser.papers = {{"A4", 595, 842}, {"Letter", 612, 792}};
    laser.defaultPaper = "Letter";
    laser.sources = {"Auto/Automatic", "Tray1/Tray 1", "Letterhead/Gaveta do papel timbrado"};
    laser.defaultSource = "Auto";
    return {{"laser"}, "", {{"laser", laser}}};
}

class CupsQueuePapersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        locales = new testsupport::PrivateLocales({"pt_BR.UTF-8", "en_US.UTF-8"});
        if (!PrivateCupsd::Installed())
            return;
        cupsd = new PrivateCupsd(Queues());
        cupsd->pinClient();
        cupsd->ready = cupsd->waitUntilServing();
    }
    static void TearDownTestSuite()
    {
        delete cupsd;
        cupsd = nullptr;
        delete locales;
        locales = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(cupsd) << "cupsd is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(cupsd->ready) << cupsd->errorLog();
        ASSERT_TRUE(locales->built) << locales->failure;
        locales->pin("pt_BR.UTF-8");
    }

    // "name number" of each line, readable in a failure.
    static std::vector<std::string> listed(const std::vector<NamedNumber>& list)
    {
        std::vector<std::string> out;
        for (const NamedNumber& item : list)
            out.push_back(item.name + " " + std::to_string(item.number));
        return out;
    }

    // The job of that title among the jobs; a failure names the titles there are.
    static const testsupport::CapturedJob& titled(const std::vector<testsupport::CapturedJob>& jobs,
                                                  const std::string& title)
    {
        const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j.title() == title; });
        if (job != jobs.end())
            return *job;
        std::string titles;
        for (const testsupport::CapturedJob& other : jobs)
            titles += " \"" + other.title() + "\"";
        throw std::runtime_error("no job is titled \"" + title + "\"; the jobs are" + titles);
    }

    // One blank page, as a job of that title.
    static void printBlankPage(TPrintDevice& device, const std::string& title)
    {
        device.SetTitle(title);
        device.BeginDoc();
        device.NewPage(true);
        device.EndDoc();
    }

    // The queue's jobs once one of each title has come; none when they have not come in time.
    static std::vector<testsupport::CapturedJob> capturedTitled(const std::string& queue,
                                                                const std::vector<std::string>& titles)
    {
        std::vector<testsupport::CapturedJob> jobs;
        const auto allCame = [&] {
            jobs = cupsd->capturedJobs(queue);
            return std::all_of(titles.begin(), titles.end(), [&](const std::string& title) {
                return std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job.title() == title; });
            });
        };
        return testsupport::waitUntil(allCame, std::chrono::seconds(30)) ? jobs : std::vector<testsupport::CapturedJob>{};
    }

    static testsupport::PrivateLocales* locales;
    static PrivateCupsd* cupsd;
};

testsupport::PrivateLocales* CupsQueuePapersTest::locales = nullptr;
PrivateCupsd* CupsQueuePapersTest::cupsd = nullptr;

} // namespace

// A queue without a driver takes any document: it offers the papers and the source the PDF printer
// offers, and starts on the paper of the user's locale.
TEST_F(CupsQueuePapersTest, AQueueWithoutADriverOffersTheStandardPapersAndStartsOnTheLocalesPaper)
{
    struct Row {
        const char* locale;
        int paper;
    };
    const Row rows[] = {{"pt_BR.UTF-8", DMPAPER_A4}, {"C", DMPAPER_A4}, {"en_US.UTF-8", DMPAPER_LETTER}};
    const PrinterCapabilities pdf = PdfPrinter().capabilities({});
    const std::vector<std::string> standard = listed(pdf.papers);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        locales->pin(row.locale);
        TPrintDevice device(std::make_unique<CupsPrinters>());
        ASSERT_TRUE(device.SelectPrinter("capture", true));
        EXPECT_EQ(listed(device.GetPapers()), standard);
        EXPECT_EQ(listed(device.GetBins()), listed(pdf.bins));
        ASSERT_NE(device.GetDevMode(), nullptr);
        EXPECT_EQ(device.GetDevMode()->dmPaperSize, row.paper);
        EXPECT_TRUE(device.SetPaperSize(row.paper == DMPAPER_A4 ? DMPAPER_LETTER : DMPAPER_A4, 0, 0));
    }
}

// A size of the user's own picked where no size can be given (a printer that names no papers) is
// printed on the paper such a printer starts on, the locale's, and the queue's job names it.
TEST_F(CupsQueuePapersTest, TheUsersOwnPaperWithoutASizeIsPrintedOnTheLocalesPaper)
{
    struct Row {
        const char* locale;
        const char* media;
        const char* page; // as pdfinfo gives it
    };
    const Row rows[] = {{"pt_BR.UTF-8", "A4", "595 x 842 pts (A4)"}, {"en_US.UTF-8", "Letter", "612 x 792 pts (letter)"}};
    const testsupport::TestFolder out;
    const auto pageOf = [](const std::string& file) {
        const std::string info = report::testing::runTool("pdfinfo", {QString::fromStdString(file)});
        const std::size_t line = info.find("Page size:");
        return line == std::string::npos ? info : info.substr(line, info.find('\n', line) - line);
    };
    const auto printOnTheUsersOwnPaper = [](TPrintDevice& device, const std::string& title) {
        ASSERT_TRUE(device.SetPaperSize(DMPAPER_USER, 0, 0));
        printBlankPage(device, title);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        locales->pin(row.locale);
        TPrintDevice queue(std::make_unique<CupsPrinters>());
        ASSERT_TRUE(queue.SelectPrinter("capture", true));
        printOnTheUsersOwnPaper(queue, row.locale);
        TPrintDevice pdf(std::make_unique<PdfPrinter>());
        const std::string file = (out / (std::string(row.locale) + ".pdf")).string();
        pdf.SetOutputFileName(file);
        printOnTheUsersOwnPaper(pdf, row.locale);
        EXPECT_THAT(pageOf(file), HasSubstr(row.page)) << "the PDF printer's page";
    }
    std::vector<testsupport::CapturedJob> jobs;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return (jobs = cupsd->capturedJobs("capture")).size() == std::size(rows); }, std::chrono::seconds(30)))
        << cupsd->errorLog();
    for (const Row& row : rows) {
        const testsupport::CapturedJob& job = titled(jobs, row.locale);
        EXPECT_THAT(" " + job.options() + " ", HasSubstr(std::string(" media=") + row.media + " ")) << row.locale;
        EXPECT_THAT(pageOf(job.data.string()), HasSubstr(row.page)) << row.locale << ": the queue's page";
    }
}

// Whatever the locale's paper, a driver's queue offers its own papers and starts on its own default.
TEST_F(CupsQueuePapersTest, ADriversQueueKeepsItsPapersAndDefaultUnderTheirPortugueseNames)
{
    for (const char* locale : {"pt_BR.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        locales->pin(locale);
        TPrintDevice device(std::make_unique<CupsPrinters>());
        ASSERT_TRUE(device.SelectPrinter("laser", true));
        EXPECT_EQ(listed(device.GetPapers()), (std::vector<std::string>{"A4 9", "Carta 1"}));
        ASSERT_NE(device.GetDevMode(), nullptr);
        EXPECT_EQ(device.GetDevMode()->dmPaperSize, DMPAPER_LETTER);
    }
}

// The standard sources by their Portuguese names, the driver's own by its text; the job names the
// chosen one so that the driver takes it, with the paper.
TEST_F(CupsQueuePapersTest, SourcesShowTheirNamesAndTheDriverTakesTheOneChosen)
{
    TPrintDevice device(std::make_unique<CupsPrinters>());
    ASSERT_TRUE(device.SelectPrinter("laser", true));
    EXPECT_EQ(listed(device.GetBins()),
              (std::vector<std::string>{"Seleção automática 7", "Bandeja 1 257", "Gaveta do papel timbrado 258"}));

    for (const char* source : {"Bandeja 1", "Gaveta do papel timbrado"}) {
        SCOPED_TRACE(source);
        ASSERT_TRUE(device.SelectBin(source, true));
        printBlankPage(device, source);
    }
    const std::vector<testsupport::CapturedJob> jobs = capturedTitled("laser", {"Bandeja 1", "Gaveta do papel timbrado"});
    ASSERT_FALSE(jobs.empty()) << cupsd->errorLog();
    for (const auto& [title, slot] : {std::pair{"Bandeja 1", "Tray1"}, {"Gaveta do papel timbrado", "Letterhead"}}) {
        const testsupport::CapturedJob& job = titled(jobs, title);
        const std::map<std::string, std::string> marked{{"InputSlot", slot}, {"PageSize", "Letter"}};
        EXPECT_EQ(cupsd->markedChoices("laser", job.options(), {"InputSlot", "PageSize"}), marked)
            << title << ": " << job.options();
    }
}

// The driver's own source keeps its text when the server restarts, although the restarted server
// (the CUPS of Debian 12) answers "not found" for the queue's texts: the driver still holds it. The
// job still names that source.
TEST_F(CupsQueuePapersTest, ADriversOwnSourceKeepsItsTextWhenTheServerRestarts)
{
    const std::vector<std::string> bins{"Seleção automática 7", "Bandeja 1 257", "Gaveta do papel timbrado 258"};
    EXPECT_EQ(cupsd->stringsFileStatus("laser"), 200) << "the queue's texts, before the restart";
    {
        TPrintDevice device(std::make_unique<CupsPrinters>());
        ASSERT_TRUE(device.SelectPrinter("laser", true));
        EXPECT_EQ(listed(device.GetBins()), bins) << "before the restart";
    }
    ASSERT_TRUE(cupsd->restart()) << cupsd->errorLog();
    EXPECT_EQ(cupsd->stringsFileStatus("laser"), 404)
        << "the restarted server publishes the queue's texts: this case no longer shows the driver's";

    TPrintDevice device(std::make_unique<CupsPrinters>());
    ASSERT_TRUE(device.SelectPrinter("laser", true));
    EXPECT_EQ(listed(device.GetBins()), bins) << "after the restart";
    const std::string title = "after the restart";
    ASSERT_TRUE(device.SelectBin("Gaveta do papel timbrado", true));
    printBlankPage(device, title);
    const std::vector<testsupport::CapturedJob> jobs = capturedTitled("laser", {title});
    ASSERT_FALSE(jobs.empty()) << cupsd->errorLog();
    const testsupport::CapturedJob& job = titled(jobs, title);
    EXPECT_EQ(cupsd->markedChoices("laser", job.options(), {"InputSlot"}),
              (std::map<std::string, std::string>{{"InputSlot", "Letterhead"}}))
        << job.options();
}
