// Tests of a report's run: event order, pages and page selection, status text, macros, aborting and settings copy.
#include "report/device/PrintDevice.h"
#include "report/engine/ReportBase.h"

#include "report/tests/FakePrinterBackend.h"
#include "report/tests/RecordingReport.h"

#include "platform/Formatting.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace report;
using report::testing::FakeJob;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::TRecordingReport;

namespace {

// Keeps every caption the report sets, so each status update can be checked in order.
class StatusRecorder : public TStatusLabel {
public:
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    std::vector<std::string> captions;
};

class ReportRunTest : public ::testing::Test {
protected:
    // Each test gets one printer at 20 per inch behind the fake backend. The recording report is
    // created after the backend so that it sees that printer.
    void SetUp() override
    {
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 20;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        report = TBaseReport::Create<TRecordingReport>();
    }

    // Every event logs its name; OnPrintPage prints a line and asks for `pages` pages.
    void logEvents(int pages)
    {
        // log builds a handler that appends the given event name.
        auto log = [this](const char* name) { return [this, name](TReportComponent&) { events.push_back(name); }; };
        report->OnBeforePrint = log("BeforePrint");
        report->OnAfterPrint = log("AfterPrint");
        report->OnNewPage = log("NewPage");
        report->OnPrintHeader = log("Header");
        report->OnPrintFooter = log("Footer");
        // Returning true asks for another page, so the run ends after the page numbered `pages`.
        report->OnPrintPage = [this, pages](TReportComponent&, std::int32_t& page) {
            events.push_back("Page" + std::to_string(page));
            report->PrintLn("x");
            return page < pages;
        };
    }
    // Returns the first job the fake system received. at() throws if no job was started.
    const FakeJob& job() const { return *system->jobs.at(0); }
    // Returns the page numbers of the runs the recording report drew, in drawing order.
    std::vector<int> printedPages() const
    {
        std::vector<int> pages;
        for (const auto& run : report->runs)
            pages.push_back(run.page);
        return pages;
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    std::unique_ptr<TRecordingReport> report;
    std::vector<std::string> events;
};

} // namespace

TEST_F(ReportRunTest, PagesRunTheirEventsInOrder)
{
    logEvents(3);
    // Each page raises NewPage, Header, the page handler and Footer in that order. BeforePrint and
    // AfterPrint bracket the whole run once.
    report->Execute();
    const std::vector<std::string> expected = {
        "BeforePrint", "NewPage", "Header", "Page1", "Footer", "NewPage", "Header", "Page2",
        "Footer",      "NewPage", "Header", "Page3", "Footer", "AfterPrint"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(job().pages.size(), 3u);
    EXPECT_EQ(printedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(report->Printing);
    EXPECT_FALSE(report->Aborted);
}

TEST_F(ReportRunTest, OnPrintWinsOverOnPrintPage)
{
    logEvents(3);
    // When OnPrint is set, it runs once in place of OnPrintPage, so the run has a single page.
    report->OnPrint = [this](TReportComponent&) { events.push_back("Print"); };
    report->Execute();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforePrint", "NewPage", "Header", "Print", "Footer", "AfterPrint"}));
}

TEST_F(ReportRunTest, PagesOutsideTheRangeRunButDrawNothing)
{
    // Pages 1, 4 and 5 still raise all their events, giving five footers, but only pages 2 and 3
    // draw runs.
    logEvents(5);
    report->FirstPage = 2;
    report->LastPage = 3;
    report->Execute();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Footer"), 5);
    EXPECT_EQ(printedPages(), (std::vector<int>{2, 3}));
}

TEST_F(ReportRunTest, PageSelectionItems)
{
    // The items are comma-separated: single pages, ranges open at either end, odd, even and A.
    // Case, blanks and empty items make no difference.
    const std::pair<std::string, std::vector<int>> rows[] = {
        {"1,3-4,odd", {1, 3, 4, 5, 7, 9}},
        {"-2", {1, 2}},
        {"4-", {4, 5, 6, 7, 8, 9}},
        {"even", {2, 4, 6, 8}},
        {" A ", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"r,,e", {2, 4, 6, 8}},
        // The reverse option alone leaves the choice to the page range.
        {"R", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"r, ,", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    const auto selectedPages = [this] {
        std::vector<int> selected;
        for (int n = 1; n <= 9; ++n)
            if (report->PageSelected(n))
                selected.push_back(n);
        return selected;
    };
    for (const auto& [selection, pages] : rows) {
        report->PageSelection = selection;
        EXPECT_EQ(selectedPages(), pages) << selection;
    }
    // With only the reverse option given, the range 3 to 5 alone picks the pages.
    report->FirstPage = 3;
    report->LastPage = 5;
    report->PageSelection = "R";
    EXPECT_EQ(selectedPages(), (std::vector<int>{3, 4, 5}));
    report->FirstPage = 1;
    report->LastPage = 9999;
    // Page 1 matches the first item, so x is never read for it. Page 2 reaches x, and number
    // conversion throws.
    report->PageSelection = "1,x";
    EXPECT_TRUE(report->PageSelected(1));
    EXPECT_THROW(report->PageSelected(2), platform::ConvertError);
}

TEST_F(ReportRunTest, StatusTextFromItsFormat)
{
    StatusRecorder status;
    report->StatusLabel = &status;
    report->StatusText = {"zero", "one"};
    report->CurrentPage = 7;
    // %p gives the page and %digit picks a StatusText entry, with a missing entry giving empty
    // text. %% and a lone trailing % give a percent sign. An unknown letter gives an upper-cased
    // error marker, and %D and %t give the device and port.
    const std::pair<std::string, std::string> rows[] = {
        {"Printing page %p", "Printing page 7"},
        {"%0/%1/%5|%%|100%", "zero/one/|%|100%"},
        {"%x %D on %t", "<ERROR-%X> Laser on LPT1:"},
        {"%f-%L %c of %S", "1-9999 1 of 1"},
    };
    for (const auto& [format, caption] : rows) {
        report->StatusFormat = format;
        report->UpdateStatus();
        EXPECT_EQ(status.captions.back(), caption) << format;
    }
}

TEST_F(ReportRunTest, TheStatusFollowsThePages)
{
    StatusRecorder status;
    report->StatusLabel = &status;
    logEvents(2);
    report->Execute();
    // With no format set, the caption reads "Printing page" and the number, updated once per page.
    EXPECT_EQ(status.captions, (std::vector<std::string>{"Printing page 1", "Printing page 2"}));
}

TEST_F(ReportRunTest, AnAbortEndsTheRunSilentlyAfterFinish)
{
    logEvents(5);
    // After AbortJob on page 2, the later PrintLn draws nothing and page 2 gets no footer. Execute
    // still returns normally, after AfterPrint.
    report->OnPrintPage = [this](TReportComponent&, std::int32_t& page) {
        events.push_back("Page" + std::to_string(page));
        if (page == 2) {
            report->AbortJob();
            report->PrintLn("never");
        }
        return true;
    };
    ASSERT_NO_THROW(report->Execute());
    EXPECT_TRUE(report->Aborted);
    EXPECT_FALSE(report->Printing);
    EXPECT_EQ(events.back(), "AfterPrint");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Footer"), 1) << "no footer for the aborted page";
    EXPECT_TRUE(report->runs.empty());
}

TEST_F(ReportRunTest, AFailureInAnEventLeavesAfterFinish)
{
    logEvents(1);
    // The header's exception passes out of Execute. The run is still ended: AfterPrint is raised,
    // Printing is cleared and the job is finished rather than cancelled.
    report->OnPrintHeader = [](TReportComponent&) { throw std::runtime_error("header failed"); };
    EXPECT_THROW(report->Execute(), std::runtime_error);
    EXPECT_FALSE(report->Printing);
    EXPECT_EQ(events.back(), "AfterPrint");
    EXPECT_EQ(job().events.back(), "Finish");
}

TEST_F(ReportRunTest, AnOutputThatCannotBeClosedStillEndsTheRun)
{
    logEvents(1);
    // handOverFails makes handing the finished job to the printer fail. Execute throws, but
    // AfterPrint has already run and Printing is cleared.
    system->printers.at(0).handOverFails = true;
    EXPECT_ANY_THROW(report->Execute());
    EXPECT_FALSE(report->Printing);
    EXPECT_EQ(events.back(), "AfterPrint");
}

TEST_F(ReportRunTest, AnOutputThatCannotOpenRunsNoPages)
{
    logEvents(1);
    // When the output cannot open, the run is marked aborted right after BeforePrint. No job is
    // made, no page events follow and Execute does not throw.
    report->failToOpen = true;
    ASSERT_NO_THROW(report->Execute());
    EXPECT_TRUE(report->Aborted);
    EXPECT_FALSE(report->Printing);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforePrint"}));
    EXPECT_TRUE(system->jobs.empty());
}

TEST_F(ReportRunTest, TabsSetBeforeTheRunSurviveItsStart)
{
    // The tab is set in OnBeforePrint, before the run starts. The cell drawn after it lands at x =
    // 2, so starting the run keeps the tab.
    report->OnBeforePrint = [this](TReportComponent&) { report->SetTab(2, pjLeft, 1, 0, 0, 0); };
    report->OnPrint = [this](TReportComponent&) { report->Print("\tcell"); };
    report->Execute();
    ASSERT_EQ(report->runs.size(), 1u);
    EXPECT_DOUBLE_EQ(report->runs[0].x, 2);
}

TEST_F(ReportRunTest, OutputSelectionAndUncountedPages)
{
    report->OnPrint = [this](TReportComponent&) {
        // Text sent to the preview only is not among the recording report's runs. After NewPage
        // and two UncountPage calls, CurrentPage reads 1, and text printed then is not recorded.
        report->OutputToPreviewOnly();
        report->Print("preview");
        report->OutputToBoth();
        report->Print("both");
        report->OutputToPrinterOnly();
        report->Print("printer");
        EXPECT_EQ(report->OutputMask, 29);
        report->NewPage();
        report->UncountPage();
        report->UncountPage();
        EXPECT_EQ(report->CurrentPage, 1);
        report->Print("skipped");
    };
    report->Execute();
    std::vector<std::string> texts;
    for (const auto& run : report->runs)
        texts.push_back(run.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"both", "printer"}));
}

TEST_F(ReportRunTest, MacrosExpandToTheRunsValues)
{
    // MacroStrings entry 1 holds a token, which tokens 15 onward reach by index and insert without
    // expanding it again.
    report->MacroStrings = {"first", MacroToken(11)};
    report->CurrentPage = 4;
    report->PageCount = 12;
    report->ReportDateTime = platform::encodeDateTime({2026, 12, 12, 15, 7, 0, 0});
    std::string text = "Page " + MacroToken(11) + " of " + MacroToken(10) + ", " + MacroToken(15) + "/"
        + MacroToken(16) + "/" + MacroToken(17) + "/" + MacroToken(40) + " " + MacroToken(6) + " " + MacroToken(3)
        + " on " + MacroToken(12) + "; " + MacroToken(0) + "; " + MacroToken(1);
    report->ExpandMacros(text);
    // Token 11 gives the page and token 10 the count. Token 15 gives "first" and token 16 the
    // stored token as it is. Token 17, past the list, gives nothing, as does token 40. Token 12
    // gives the device name, and the date forms follow the process's format settings.
    EXPECT_EQ(text, "Page 4 of 12, first/" + MacroToken(11)
                        + "// 03:07 PM 12/12/26 on Laser; 12/12/2026; s\u00e1bado, 12 de dezembro de 2026");

    // A token start followed by something other than digits fails in number conversion.
    std::string bad = std::string(MacroTokenStart) + "x1";
    EXPECT_THROW(report->ExpandMacros(bad), platform::ConvertError);
}

// Macro 6 on either side of midnight and of noon, with the texts the process's settings give for
// before and after noon.
TEST_F(ReportRunTest, TheTwelveHourMacroTurnsAtMidnightAndAtNoon)
{
    // KeptSettings restores the process's format settings when the scope ends, even if an
    // assertion fails.
    const struct KeptSettings {
        platform::FormatSettings kept = platform::formatSettings();
        ~KeptSettings() { platform::formatSettings() = kept; }
    } keep;
    platform::formatSettings().timeAMString = "da manh\u00e3";
    platform::formatSettings().timePMString = "da tarde";
    const struct {
        int hour, minute;
        const char* shown;
    } rows[] = {{0, 5, "12:05 da manh\u00e3"}, {11, 59, "11:59 da manh\u00e3"}, {12, 0, "12:00 da tarde"},
                {15, 7, "03:07 da tarde"}};
    // Hours are shown in two digits from 01 to 12. Hour 0 shows as 12 with the morning text, hour
    // 12 with the afternoon text, and 15:07 as 03:07.
    for (const auto& row : rows) {
        report->ReportDateTime = platform::encodeDateTime({2026, 12, 12, row.hour, row.minute, 0, 0});
        std::string text = MacroToken(6);
        report->ExpandMacros(text);
        EXPECT_EQ(text, row.shown) << row.hour << ":" << row.minute;
    }
}

TEST_F(ReportRunTest, AssignToCopiesSettingsAndTheFirstEightEvents)
{
    report->FirstPage = 3;
    report->PageSelection = "odd";
    report->StatusFormat = "%p";
    report->SetUnits(unCM);
    report->SetMarginLeft(2.54);
    report->SetTabShade(140);
    report->Title = "Recibo";
    report->SetScaleX(50);
    report->OnPrintFooter = [this](TReportComponent&) { events.push_back("Footer"); };
    report->OnEndOfSection = [this](TReportComponent&) { events.push_back("EndOfSection"); };

    auto copy = TBaseReport::Create<TRecordingReport>();
    // The settings arrive in their stored form: the margin in inches and the shade already held at
    // 100. OnPrintFooter is copied but OnEndOfSection is not.
    report->AssignTo(*copy);
    EXPECT_EQ(copy->FirstPage, 3);
    EXPECT_EQ(copy->PageSelection, "odd");
    EXPECT_EQ(copy->StatusFormat, "%p");
    EXPECT_EQ(copy->GetUnits(), unCM);
    EXPECT_DOUBLE_EQ(copy->MarginLeftX, 1);
    EXPECT_EQ(copy->GetTabShade(), 100);
    EXPECT_EQ(copy->Title, "Recibo");
    EXPECT_DOUBLE_EQ(copy->GetScaleX(), 50);
    EXPECT_TRUE(copy->OnPrintFooter);
    EXPECT_FALSE(copy->OnEndOfSection);

    TReportComponent other;
    // The target must be a report, so a plain component raises std::bad_cast.
    EXPECT_THROW(report->AssignTo(other), std::bad_cast);
}

TEST_F(ReportRunTest, AReportFreedWhilePrintingCancelsTheJob)
{
    // Start begins the job without finishing it. Destroying the report mid-job cancels the job and
    // leaves the device idle.
    report->Start();
    report.reset();
    EXPECT_EQ(job().events.back(), "Cancel");
    EXPECT_FALSE(GetReportDevice().Printing());
}

TEST_F(ReportRunTest, TheBaseLeavesStartAndTheOutputOperationsToTheOutputs)
{
    class Bare : public TBaseReport {
    public:
        Bare() : TBaseReport(okPrinter) {}
    };
    auto bare = TBaseReport::Create<Bare>();
    // A report that derives straight from TBaseReport has no output of its own. Execute fails with
    // the abstract-method message and leaves Printing false.
    EXPECT_EQ(report::testing::failureOf([&] { bare->Execute(); }), "Abstract method called.");
    EXPECT_FALSE(bare->Printing);
}
