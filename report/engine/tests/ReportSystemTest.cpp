// Tests of the report system: its holders, its run through the window hooks, and every copy arriving at the printer.
#include "report/engine/ReportSystem.h"

#include "report/engine/VeveviVevidev.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePreview.h"
#include "report/stream/ReportFiler.h"
#include "report/tests/FakePreviewView.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include "ModalAnswerer.h"
#include "ScopedVariable.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePreviewView;
using report::testing::FakePrinter;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;
using report::testing::failureOf;
using testsupport::ModalAnswerer;

namespace {

// Both the fake printer and the preview view use this resolution, so one inch in user units is Dpi
// pixels. The box that page N draws N inches down therefore starts at pixel row N*Dpi.
constexpr int Dpi = 50;

// Keeps every caption it is given, in order. Through onCaption a test can also act at the moment a
// caption arrives, for example to cancel on a chosen copy.
class Label : public TStatusLabel {
public:
    void SetCaption(const std::string& caption) override
    {
        captions.push_back(caption);
        // onCaption is optional; when it is unset the label only records.
        if (onCaption)
            onCaption(caption);
    }
    std::vector<std::string> captions;
    std::function<void(const std::string&)> onCaption;
};

// What a preview window shows of the run's stream.
struct Previewed {
    // Stays 0 when the preview never reached the showing state.
    int pages = 0;
    std::vector<int> inkTops; // pixel row where each page's drawing starts
};

// Each test gets a fresh fake print system installed as the report device, and the engine's work
// files go to a temporary folder the test owns.
class ReportSystemTest : public ::testing::Test {
protected:
    ReportSystemTest()
    {
        // printer() adds the default printer on first use, so this line creates it and sets its
        // resolution before the backend is installed.
        printer().dpi = Dpi;
        // The backend shares ownership of fake, so printers and jobs changed through fake later
        // are still the ones the device sees.
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    }
    ~ReportSystemTest() override
    {
        // Removes any stock windows a test installed, so a later test again meets a system with
        // none.
        SetStockReportWindows({});
    }

    // Returns the first printer and adds one on LPT1: when the list is empty. Because of this,
    // capabilities can be set before any printer exists. A test that empties the list must not
    // call this afterwards, or a printer comes back.
    FakePrinter& printer()
    {
        if (fake->printers.empty())
            fake->add("Laser", "HPPCL", {"LPT1:"});
        return fake->printers.front();
    }

    // Three pages, each with a box one inch down per page number; records which engine ran the events.
    void giveThreePages()
    {
        // The engine is counted as "recorded" when the sender is a TReportFiler writing a stream,
        // and as "direct" otherwise. Each run adds one entry.
        rs.OnBeforePrint = [this](TReportComponent& sender) {
            engines.push_back(dynamic_cast<TReportFiler*>(&sender) ? "recorded" : "direct");
        };
        // page starts at 1 and each box spans page to page + 0.5 inches, so its top lands at row
        // page*Dpi. Returning page < 3 asks for another page after pages 1 and 2 and stops after
        // page 3.
        rs.OnPrintPage = [](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            r.Rectangle(1, page, 2, page + 0.5);
            return page < 3;
        };
    }

    // Hooks that stand for the windows: the setup chooses `dest` (and the file), the status window
    // shows a label, the preview plays the stream as the stock one does.
    void giveHooks(TReportDest dest, const std::string& file = {})
    {
        // Each log entry is the hook name followed by the numeric mode, so a window's full
        // lifetime reads as name0 to name3. Only omShow changes the destination. The file name is
        // set only for rdFile and cleared for every other destination.
        rs.OverrideSetup = [this, dest, file](TReportSystem& s, TOverrideMode mode, TOverrideForm&) {
            log.push_back("setup" + std::to_string(mode));
            if (mode == omShow) {
                s.ReportDest = dest;
                s.OutputFileName = dest == rdFile ? file : "";
            }
        };
        // Creates a form on omCreate and frees it on omFree. On omShow it points the running
        // report's status label at the fixture's label, so captions can be checked.
        rs.OverrideStatus = [this](TReportSystem& s, TOverrideMode mode, TOverrideForm& form) {
            log.push_back("status" + std::to_string(mode));
            if (mode == omCreate)
                form = std::make_unique<QObject>();
            if (mode == omShow)
                s.CurrentReport->StatusLabel = &label;
            if (mode == omFree)
                form.reset();
        };
        // The stream is played only on omShow, and what the preview showed is stored for the test
        // to check.
        rs.OverridePreview = [this](TReportSystem& s, TOverrideMode mode, TOverrideForm&) {
            log.push_back("preview" + std::to_string(mode));
            if (mode == omShow)
                previewed = preview(s);
        };
    }

    // Plays the run's stream the way a preview window does. SetUpPreview links the player and the
    // preview, then each page is shown in turn and the first ink row inside its outline is
    // recorded.
    static Previewed preview(TReportSystem& s)
    {
        FakePreviewView view(Dpi);
        TFilePrinter player;
        TFilePreview preview;
        preview.ScrollBox = &view;
        s.SetUpPreview(player, preview);
        Previewed seen;
        preview.Start();
        // A preview that never started showing returns zero pages and no ink rows.
        if (!preview.Showing())
            return seen;
        seen.pages = preview.GetPageCount();
        for (int page = 1; page <= seen.pages; ++page) {
            // Start shows page 1, so only the later pages need NextPage before they are read.
            if (page > 1)
                preview.NextPage();
            // The page's outline is ink too; look inside it.
            seen.inkTops.push_back(InkOf(view.shown, view.shown.rect().adjusted(2, 2, -2, -2)).top());
        }
        preview.Finish();
        return seen;
    }

    // Copies handed over to the printer: each job holds one copy of its pages and asks for dmCopies.
    int arrivedCopies() const
    {
        // Sums dmCopies over handed-over jobs only. One job asking for 3 copies gives 3, and so do
        // three jobs asking for 1 copy each.
        int copies = 0;
        for (const auto& job : fake->jobs)
            if (job->handedOver)
                copies += job->pageSettings.front().dmCopies;
        return copies;
    }

    // rfind with position 0 only compares at the start, so this is a starts-with test. logOf below
    // keeps the complement.
    std::vector<std::string> logWithout(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : log)
            if (entry.rfind(prefix, 0) != 0)
                kept.push_back(entry);
        return kept;
    }

    std::vector<std::string> logOf(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : log)
            if (entry.rfind(prefix, 0) == 0)
                kept.push_back(entry);
        return kept;
    }

    QStringList tempFiles() const
    {
        // Lists only regular files; it shows whether the engine left work files behind.
        return QDir(QString::fromStdString(temp.path().string())).entryList(QDir::Files);
    }

    // Tests replace this pointer and reinstall the backend when they need an empty print system.
    std::shared_ptr<FakePrintSystem> fake = std::make_shared<FakePrintSystem>();
    testsupport::TestFolder temp;
    // The engine's work files go to a folder of the test's own.
    testsupport::ScopedVariable tmpdir{"TMPDIR", QByteArray::fromStdString(temp.path().string())};
    testsupport::TestFolder out;
    TReportSystem rs;
    std::vector<std::string> engines;
    std::vector<std::string> log;
    Label label;
    Previewed previewed;
};

// All four stages of a status window in order, as the hooks log them.
const std::vector<std::string> StatusStages{"status0", "status1", "status2", "status3"};

} // namespace

TEST_F(ReportSystemTest, HoldersKeepTheirRules)
{
    // A units factor matching a known unit selects that unit, and any other factor selects unUser.
    // A factor of zero or below is ignored, keeping the previous 2.5.
    TSystemPrinter p;
    const struct {
        double factor;
        TPrintUnits units;
        double kept;
    } factors[] = {{2.54, unCM, 2.54}, {25.4, unMM, 25.4}, {72, unPoint, 72}, {1, unInch, 1}, {2.5, unUser, 2.5},
                   {0, unUser, 2.5}, {-3, unUser, 2.5}};
    for (const auto& f : factors) {
        p.SetUnitsFactor(f.factor);
        EXPECT_EQ(p.GetUnits(), f.units) << f.factor;
        EXPECT_DOUBLE_EQ(p.GetUnitsFactor(), f.kept) << f.factor;
    }
    p.SetUnits(unMM);
    EXPECT_DOUBLE_EQ(p.GetUnitsFactor(), 25.4);
    p.SetUnitsFactor(3);
    // Choosing unUser again keeps the factor last set (3) rather than resetting it.
    p.SetUnits(unUser);
    EXPECT_DOUBLE_EQ(p.GetUnitsFactor(), 3);
    // The tab shade is held within 0 to 100.
    p.SetTabShade(150);
    EXPECT_EQ(p.GetTabShade(), 100);
    p.SetTabShade(-5);
    EXPECT_EQ(p.GetTabShade(), 0);
    // 31 characters, a two-byte one among them cut whole.
    p.SetTitle("Relatório de envio de formulários");
    EXPECT_EQ(p.GetTitle(), "Relatório de envio de formulári");

    TSystemPreview v;
    // The rows show zoom factors below 10 raised to 10, zero included, and factors above 200 cut
    // to 200. The negative values -1 and -2 are kept as given.
    const struct {
        double asked, kept;
    } zooms[] = {{5, 10}, {0, 10}, {250, 200}, {75.5, 75.5}, {-1, -1}, {-2, -2}};
    for (const auto& z : zooms) {
        v.SetZoomFactor(z.asked);
        EXPECT_DOUBLE_EQ(v.GetZoomFactor(), z.kept) << z.asked;
    }
    // Clicks OK on the next "FormMensagem" box and records its text, so the refusal can be checked
    // without a person at the screen.
    ModalAnswerer answer;
    answer.click("FormMensagem", "btn_OK");
    // While shadows are set, monochrome is refused with a message and stays off.
    v.SetShadowDepth(4);
    v.SetMonochrome(true);
    EXPECT_FALSE(v.GetMonochrome());
    ASSERT_EQ(answer.texts().size(), 1);
    EXPECT_TRUE(answer.texts().front().contains("Monochrome not allowed while shadows are in effect."));
    answer.click("FormMensagem", "btn_OK");
    // The order matters here: with shadows gone monochrome is accepted, and after that a shadow
    // depth is refused and stays 0.
    v.SetShadowDepth(0);
    v.SetMonochrome(true);
    v.SetShadowDepth(3);
    EXPECT_EQ(v.GetShadowDepth(), 0);
    ASSERT_EQ(answer.texts().size(), 2);
    EXPECT_TRUE(answer.texts().back().contains("Shadows not allowed while monochrome in effect."));
}

TEST_F(ReportSystemTest, StartsWithItsDocumentedSettings)
{
    EXPECT_EQ(rs.TitleSetup, "Report Setup");
    EXPECT_EQ(rs.TitleStatus, "Report Status");
    EXPECT_EQ(rs.TitlePreview, "Report Preview");
    // The option sets are compared as whole bit values.
    EXPECT_EQ(rs.SystemSetups.bits(), 511u);
    EXPECT_EQ(rs.SystemOptions.bits(), 28u);
    EXPECT_EQ(rs.DefaultDest, rdPreview);
    EXPECT_EQ(rs.SystemFiler.StatusFormat, "Generating page %p");
    EXPECT_EQ(rs.SystemFiler.AccuracyMethod, amPositioning);
    EXPECT_EQ(rs.SystemPrinter.StatusFormat, "Printing page %p");
    EXPECT_EQ(rs.SystemPrinter.LineHeightMethod, lhmFont);
    EXPECT_EQ(rs.SystemPrinter.GetTitle(), "VeveviVevidev Report");
    EXPECT_EQ(rs.SystemPreview.FormWidth, 615);
    EXPECT_EQ(rs.SystemPreview.FormHeight, 450);
    EXPECT_EQ(rs.SystemPreview.MarginMethod, mmFixed);
}

// Every asked copy arrives, whether the printer makes them or the stream is played once per copy;
// a stream is recorded exactly when the run needs one, and only the system's own temporary file goes.
TEST_F(ReportSystemTest, EveryDestinationStreamModeAndCopyCountArrives)
{
    // Each row gives the destination, the stream mode, whether soUseFiler is set, the copies
    // asked, the printer's maxCopies, the engine expected to run the events, and the jobs expected
    // at the printer. When copies exceed max(maxCopies, 1), the report is recorded once and played
    // once per copy. Otherwise a single job carries all the copies.
    const struct Row {
        const char* name;
        TReportDest dest;
        TStreamMode mode;
        bool useFiler;
        int copies;
        int maxCopies;
        int earlierCopies; // an earlier direct run on the same printer; 0: none
        const char* engine;
        int jobs;
    } rows[] = {
        {"printer direct", rdPrinter, smMemory, false, 1, 99, 0, "direct", 1},
        {"printer makes the copies", rdPrinter, smMemory, false, 3, 99, 0, "direct", 1},
        {"printer without copies", rdPrinter, smMemory, false, 3, 1, 0, "recorded", 3},
        {"as many copies as the printer makes", rdPrinter, smMemory, false, 3, 3, 0, "direct", 1},
        {"more copies than the printer makes", rdPrinter, smMemory, false, 3, 2, 0, "recorded", 3},
        {"after a run the printer copied", rdPrinter, smMemory, false, 7, 5, 3, "recorded", 7},
        {"filer, printer copies", rdPrinter, smTempFile, true, 3, 99, 0, "recorded", 1},
        {"filer, temporary file, no copies", rdPrinter, smTempFile, false, 2, 1, 0, "recorded", 2},
        {"filer, named file", rdPrinter, smFile, true, 1, 99, 0, "recorded", 1},
        {"filer, caller's stream", rdPrinter, smUser, true, 2, 99, 0, "recorded", 1},
        {"file direct", rdFile, smMemory, false, 2, 99, 0, "direct", 1},
        {"file without copies", rdFile, smMemory, false, 2, 1, 0, "recorded", 2},
        {"preview, memory", rdPreview, smMemory, false, 2, 99, 0, "recorded", 0},
        {"preview, temporary file", rdPreview, smTempFile, false, 1, 99, 0, "recorded", 0},
        {"preview, named file", rdPreview, smFile, false, 1, 99, 0, "recorded", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new print system for every row, so earlier rows' jobs are not counted. printer()
        // recreates the default printer on it before the backend is reinstalled.
        fake = std::make_shared<FakePrintSystem>();
        printer().capabilities.maxCopies = row.maxCopies;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
        const std::string named = (out / "named.rpt").string();
        const std::string output = (out / "report.pdf").string();
        // The earlier run has no setup or status window and goes straight to the printer with its
        // own copy count. Its jobs are dropped, so the "after a run the printer copied" row checks
        // that this count does not carry over: 7 copies against maxCopies 5 still means 7 played
        // jobs.
        if (row.earlierCopies > 0) {
            TReportSystem earlier;
            earlier.SystemSetups.exclude(ssAllowSetup);
            earlier.SystemOptions.exclude(soShowStatus);
            earlier.DefaultDest = rdPrinter;
            earlier.SystemPrinter.Copies = row.earlierCopies;
            earlier.OnPrint = [](TReportComponent& sender) { static_cast<TBaseReport&>(sender).Rectangle(1, 1, 2, 2); };
            earlier.Execute();
            fake->jobs.clear();
        }
        // Caller-owned stream for smUser rows; its size is checked after the run.
        QByteArray callers;
        QBuffer callersStream(&callers);
        rs.SystemFiler.StreamMode = row.mode;
        rs.SystemFiler.FileName = row.mode == smFile ? named : "";
        rs.SystemFiler.Stream = row.mode == smUser ? &callersStream : nullptr;
        // The options are reset for each row, so soUseFiler from a previous row never carries
        // over.
        rs.SystemOptions = {soShowStatus, soPreviewModal};
        if (row.useFiler)
            rs.SystemOptions.include(soUseFiler);
        rs.SystemPrinter.Copies = row.copies;
        engines.clear();
        log.clear();
        // Cleared so that a row that never previews reads zero pages.
        previewed = {};
        giveThreePages();
        giveHooks(row.dest, output);

        rs.Execute();

        EXPECT_FALSE(rs.Aborted);
        EXPECT_EQ(engines, std::vector<std::string>{row.engine});
        // 3 copies with maxCopies 2 expects MultiCopy; 3 copies with maxCopies 3 does not. A
        // maxCopies below 1 counts as 1.
        EXPECT_EQ(rs.MultiCopy, row.copies > std::max(row.maxCopies, 1));
        EXPECT_EQ(logOf("setup"), (std::vector<std::string>{"setup0", "setup1", "setup2", "setup3"}));
        // Preview rows hand nothing to the printer. Other rows produce one job, or one job per
        // copy when the printer cannot make them all.
        ASSERT_EQ(fake->jobs.size(), static_cast<std::size_t>(row.jobs));
        if (row.dest == rdPreview) {
            EXPECT_EQ(logOf("preview"), (std::vector<std::string>{"preview0", "preview1", "preview2", "preview3"}));
            EXPECT_EQ(previewed.pages, 3);
            // Page N's ink begins N inches down, matching the box that the page event drew.
            EXPECT_EQ(previewed.inkTops, (std::vector<int>{Dpi, 2 * Dpi, 3 * Dpi}));
        } else {
            EXPECT_EQ(arrivedCopies(), row.copies);
            EXPECT_TRUE(logOf("preview").empty());
        }
        // One status window for the whole run; generation for a preview closes its own.
        const std::vector<std::string> statuses = logOf("status");
        // A preview run logs status stages 0, 1 and 3, without stage 2. Every printer or file run
        // logs all four.
        if (row.dest == rdPreview)
            EXPECT_EQ(statuses, (std::vector<std::string>{"status0", "status1", "status3"}));
        else
            EXPECT_EQ(statuses, StatusStages);
        for (const auto& job : fake->jobs) {
            EXPECT_TRUE(job->handedOver);
            // Only file-destination jobs carry the output name; printer jobs carry an empty one.
            EXPECT_EQ(job->info.outputFileName, row.dest == rdFile ? output : "");
            ASSERT_EQ(job->pages.size(), 3u);
            for (int page = 1; page <= 3; ++page)
                EXPECT_EQ(InkOf(job->pages[page - 1]).top(), page * Dpi) << page;
        }
        // After the run a caller's stream is kept, and any stream the system made for itself is
        // cleared to null.
        EXPECT_EQ(rs.SystemFiler.Stream, row.mode == smUser ? &callersStream : nullptr);
        EXPECT_EQ(rs.CurrentReport, nullptr);
        EXPECT_EQ(rs.SavedStatusLabel, nullptr);
        // The system's own temporary file is named from "RPT" and is gone after the run.
        if (row.mode == smTempFile) {
            EXPECT_TRUE(QFileInfo(QString::fromStdString(rs.SystemFiler.FileName)).fileName().startsWith("RPT"));
            EXPECT_FALSE(std::filesystem::exists(rs.SystemFiler.FileName));
        }
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(",").toStdString();
        if (row.mode == smFile) {
            EXPECT_GT(std::filesystem::file_size(named), 100u);
        }
        if (row.mode == smUser) {
            EXPECT_GT(callers.size(), 100);
        }
        // Removed so that the next smFile row starts without the file.
        std::filesystem::remove(named);
    }
}

TEST_F(ReportSystemTest, SettingsOfThePrinterHolderReachTheReport)
{
    fake->jobs.clear();
    giveThreePages();
    giveHooks(rdPrinter);
    // With centimetres as units, margins of 2.54 cm and 5.08 cm are 1 and 2 inches. The box
    // therefore runs from (Dpi, 2*Dpi) to (2*Dpi, 3*Dpi).
    rs.SystemPrinter.SetUnits(unCM);
    rs.SystemPrinter.MarginLeft = 2.54;
    rs.SystemPrinter.MarginTop = 5.08;
    const std::string title = "A title longer than thirty-one characters";
    rs.SystemPrinter.SetTitle(title);
    // Without the page event only OnPrint draws, producing a single page.
    rs.OnPrintPage = nullptr;
    rs.OnPrint = [](TReportComponent& sender) {
        auto& r = static_cast<TBaseReport&>(sender);
        // The section starts at the margins: a box from there, 2.54 cm wide and high.
        r.Rectangle(r.GetSectionLeft(), r.GetSectionTop(), r.GetSectionLeft() + 2.54, r.GetSectionTop() + 2.54);
    };
    for (const bool useFiler : {false, true}) {
        SCOPED_TRACE(useFiler);
        fake->jobs.clear();
        rs.SystemOptions = {soShowStatus};
        if (useFiler)
            rs.SystemOptions.include(soUseFiler);
        rs.Execute();
        ASSERT_EQ(fake->jobs.size(), 1u);
        // The job's title is cut to the first 31 characters of the one given.
        EXPECT_EQ(fake->jobs[0]->info.title, title.substr(0, 31));
        EXPECT_EQ(InkOf(fake->jobs[0]->pages[0]), QRect(QPoint(Dpi, 2 * Dpi), QPoint(2 * Dpi, 3 * Dpi)));
        // The printer holder's status format reaches the label both when printing directly and
        // when playing a recorded stream.
        EXPECT_EQ(label.captions.back(), "Printing page 1");
    }
}

TEST_F(ReportSystemTest, HooksRunTheirStagesInOrderOnOneWindow)
{
    giveThreePages();
    // Records the form each hook created, indexed by hook, so every later stage can be compared
    // against it.
    QObject* made[3] = {};
    std::vector<std::string> seen;
    const auto hook = [&](int which, const std::string& name) {
        // On omCreate the form must arrive empty and is then filled. Every later stage must
        // receive that same object, so each window keeps one form throughout its stages.
        return [&, which, name](TReportSystem& s, TOverrideMode mode, TOverrideForm& form) {
            if (mode == omCreate) {
                EXPECT_EQ(form, nullptr) << name;
                form = std::make_unique<QObject>();
                made[which] = form.get();
            } else {
                EXPECT_EQ(form.get(), made[which]) << name << mode;
            }
            if (name == "status" && mode == omShow)
                s.CurrentReport->StatusLabel = &label;
            seen.push_back(name + std::to_string(mode));
        };
    };
    rs.OverrideSetup = hook(0, "setup");
    rs.OverrideStatus = hook(1, "status");
    rs.OverridePreview = hook(2, "preview");
    rs.Execute();
    // With the default destination, setup runs its full lifetime, then status runs without stage 2
    // while generating, then the preview runs.
    EXPECT_EQ(seen, (std::vector<std::string>{"setup0", "setup1", "setup2", "setup3", "status0", "status1",
                                              "status3", "preview0", "preview1", "preview2", "preview3"}));
    // Only the generation's captions appear, because this preview hook plays nothing.
    EXPECT_EQ(label.captions, (std::vector<std::string>{"Generating page 1", "Generating page 2",
                                                        "Generating page 3"}));
}

// The core has no windows: unassigned hooks run the installed stock windows and from then on read
// as assigned; without stock windows a run fails plainly.
TEST_F(ReportSystemTest, UnassignedHooksRunTheInstalledStockWindows)
{
    giveThreePages();
    // Execute throws this message, and the setup hook is no longer null even though the run
    // failed.
    EXPECT_EQ(failureOf([&] { rs.Execute(); }), "The stock report windows are not installed.");
    EXPECT_FALSE(rs.OverrideSetup == nullptr);

    std::vector<std::string> stock;
    const auto record = [&stock](const std::string& name) {
        return [&stock, name](TReportSystem&, TOverrideMode mode, TOverrideForm&) {
            stock.push_back(name + std::to_string(mode));
        };
    };
    // The stock windows are given in the order setup, status, preview.
    SetStockReportWindows({record("setup"), record("status"), record("preview")});
    TReportSystem fresh;
    fresh.OnPrint = [](TReportComponent&) {};
    fresh.Execute();
    EXPECT_EQ(stock, (std::vector<std::string>{"setup0", "setup1", "setup2", "setup3", "status0", "status1",
                                               "status3", "preview0", "preview1", "preview2", "preview3"}));
    EXPECT_TRUE(fresh.OverrideSetup && fresh.OverrideStatus && fresh.OverridePreview);
    // The status window is stock business only with soShowStatus.
    stock.clear();
    // Without soShowStatus the status window is not run, and without ssAllowSetup the setup window
    // is not run, which leaves only the preview.
    fresh.SystemOptions.exclude(soShowStatus);
    fresh.SystemSetups.exclude(ssAllowSetup);
    fresh.Execute();
    EXPECT_EQ(stock, (std::vector<std::string>{"preview0", "preview1", "preview2", "preview3"}));
}

TEST_F(ReportSystemTest, CancelledSetupRunsNothing)
{
    giveThreePages();
    giveHooks(rdPrinter);
    // Wraps the fixture's setup hook so its logging still happens, then marks the run aborted at
    // omShow.
    const TReportSystemEvent setup = rs.OverrideSetup;
    rs.OverrideSetup = [&](TReportSystem& s, TOverrideMode mode, TOverrideForm& form) {
        setup(s, mode, form);
        if (mode == omShow)
            s.Aborted = true;
    };
    rs.Execute();
    EXPECT_TRUE(rs.Aborted);
    // The setup window still completes all four stages, but no status window, engine event or job
    // follows.
    EXPECT_EQ(log, (std::vector<std::string>{"setup0", "setup1", "setup2", "setup3"}));
    EXPECT_TRUE(engines.empty());
    EXPECT_TRUE(fake->jobs.empty());
}

// A cancel stops the copy it comes in and every copy after it.
TEST_F(ReportSystemTest, CancelDuringTheCopiesStopsTheRemainingOnes)
{
    // A printer that makes one copy forces each of the 4 copies to be played as its own job.
    printer().capabilities.maxCopies = 1;
    giveThreePages();
    giveHooks(rdPrinter);
    rs.SystemPrinter.Copies = 4;
    // Aborts on the first caption of copy 2, so copies 3 and 4 never start.
    label.onCaption = [this](const std::string&) {
        if (rs.CurrentReport && rs.CurrentReport->CopyNumber == 2)
            rs.CurrentReport->AbortJob();
    };
    // The label shows "Copy 2 of 4" for this format on the cancelled copy.
    rs.SystemPrinter.StatusFormat = "Copy %c of %s";
    rs.Execute();
    EXPECT_TRUE(rs.Aborted);
    // Copy 1's job and the cancelled copy 2's job both exist; only the first is checked as handed
    // over.
    EXPECT_EQ(fake->jobs.size(), 2u);
    EXPECT_TRUE(fake->jobs[0]->handedOver);
    EXPECT_EQ(label.captions.back(), "Copy 2 of 4");
    // No wait for the user's OK after a cancel; the window still goes.
    EXPECT_EQ(logOf("status"), (std::vector<std::string>{"status0", "status1", "status3"}));
}

// A generation that fails or is cancelled for a printer closes the status window; nothing is printed.
TEST_F(ReportSystemTest, FailedOrCancelledGenerationClosesTheStatusWindow)
{
    // One copy per job with 2 copies asked makes the run record into a temporary file before
    // printing.
    printer().capabilities.maxCopies = 1;
    giveHooks(rdPrinter);
    rs.SystemPrinter.Copies = 2;
    rs.SystemFiler.StreamMode = smTempFile;
    const struct {
        const char* name;
        std::function<void(TBaseReport&)> page;
        std::string failure;
    } cases[] = {
        {"cancelled", [](TBaseReport& r) { r.AbortJob(); }, ""},
        {"failed", [](TBaseReport&) { RaiseReportError("Boom"); }, "Boom"},
    };
    // The abort case expects no failure text, while RaiseReportError makes Execute fail with
    // "Boom". Both cases must end aborted with nothing printed and no work file left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        rs.OnPrint = [&c](TReportComponent& sender) { c.page(static_cast<TBaseReport&>(sender)); };
        EXPECT_EQ(failureOf([&] { rs.Execute(); }), c.failure);
        EXPECT_TRUE(rs.Aborted);
        EXPECT_EQ(logOf("status"), (std::vector<std::string>{"status0", "status1", "status3"}));
        EXPECT_EQ(rs.CurrentReport, nullptr);
        EXPECT_TRUE(fake->jobs.empty());
        EXPECT_TRUE(tempFiles().isEmpty());
        EXPECT_EQ(rs.SystemFiler.Stream, nullptr);
    }
}

// Only a temporary file the system itself created is deleted.
TEST_F(ReportSystemTest, OnlyItsOwnTemporaryFileIsDeleted)
{
    giveThreePages();
    giveHooks(rdPreview);
    rs.SystemFiler.StreamMode = smTempFile;

    // The caller's recorded stream, played without generating.
    const std::string callers = (out / "callers.rpt").string();
    {
        // A standalone filer records the same three pages into the caller's file. It is destroyed
        // at the end of the block, before the file is checked.
        auto filer = TBaseReport::Create<TReportFiler>();
        filer->StreamMode = smFile;
        filer->FileName = callers;
        filer->OnPrintPage = rs.OnPrintPage;
        filer->Execute();
    }
    ASSERT_TRUE(std::filesystem::exists(callers));
    // With soNoGenerate, the named file is played without generating. It must remain afterwards
    // because the system did not create it.
    rs.SystemOptions.include(soNoGenerate);
    rs.SystemFiler.FileName = callers;
    rs.Execute();
    EXPECT_EQ(previewed.pages, 3);
    EXPECT_TRUE(std::filesystem::exists(callers));

    // A failure before the writer picked its temporary name leaves the configured file alone.
    rs.SystemOptions.exclude(soNoGenerate);
    // Failing in OnBeforePrint stops the run before the writer names a temporary file, so FileName
    // keeps the caller's name.
    rs.OnBeforePrint = [](TReportComponent&) { RaiseReportError("Not today"); };
    EXPECT_EQ(failureOf([&] { rs.Execute(); }), "Not today");
    EXPECT_TRUE(std::filesystem::exists(callers));
    EXPECT_EQ(rs.SystemFiler.FileName, callers);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ReportSystemTest, WithoutGenerationTheCallersMemoryStreamPlaysWithThePlayersOwnSettings)
{
    // Recorded while the printer made one copy.
    QByteArray bytes;
    QBuffer stream(&bytes);
    {
        // One page holding a one-inch box at (2, 2), recorded into the caller's memory buffer.
        auto filer = TBaseReport::Create<TReportFiler>();
        filer->StreamMode = smUser;
        filer->Stream = &stream;
        filer->OnPrint = [](TReportComponent& sender) { static_cast<TBaseReport&>(sender).Rectangle(2, 2, 3, 3); };
        filer->Execute();
    }
    fake->jobs.clear();
    giveHooks(rdPrinter);
    // soNoGenerate together with the stream set through SetFilerStream makes Execute print the
    // caller's recording as it stands.
    rs.SystemOptions = {soShowStatus, soUseFiler, soNoGenerate};
    rs.SetFilerStream(&stream);
    rs.SystemPrinter.Copies = 2;
    rs.Execute();
    ASSERT_EQ(fake->jobs.size(), 1u);
    EXPECT_EQ(InkOf(fake->jobs[0]->pages[0]), QRect(QPoint(2 * Dpi, 2 * Dpi), QPoint(3 * Dpi, 3 * Dpi)));
    // One job asks for 2 copies: the player uses the system's Copies setting rather than the
    // single copy made at recording.
    EXPECT_EQ(arrivedCopies(), 2);
    // Printing opened the status window itself.
    EXPECT_EQ(logOf("status"), StatusStages);
    EXPECT_EQ(rs.SystemFiler.Stream, &stream);
}

// Once Execute has freed its memory stream nothing points at it: a stage run alone fails plainly.
TEST_F(ReportSystemTest, AStageRunAloneAfterExecuteNeverReadsTheFreedStream)
{
    giveThreePages();
    giveHooks(rdPreview);
    rs.Execute();
    EXPECT_EQ(previewed.pages, 3);
    // The memory stream was freed and the pointer cleared, so the system no longer refers to it.
    EXPECT_EQ(rs.SystemFiler.Stream, nullptr);
    rs.SystemOptions.include(soUseFiler);
    // Run alone with soUseFiler, each stage fails with this message instead of reading freed
    // memory, and CurrentReport stays null.
    EXPECT_EQ(failureOf([&] { rs.PrintReport(); }), "StreamMode is smUser but Stream is nil");
    EXPECT_EQ(rs.CurrentReport, nullptr);
    EXPECT_EQ(failureOf([&] { rs.PreviewReport(); }), "StreamMode is smUser but Stream is nil");
}

// A run started from a window of another run (a setup change in a preview) leaves the outer run's
// stream and temporary file as they were, so the preview window's player still prints them.
TEST_F(ReportSystemTest, ARunInsideAPreviewLeavesTheOuterRunsStream)
{
    giveThreePages();
    giveHooks(rdPreview);
    // No setup window is run, so only the preview hook matters.
    rs.SystemSetups = {};
    rs.OverridePreview = [](TReportSystem& s, TOverrideMode mode, TOverrideForm&) {
        if (mode != omShow)
            return;
        auto player = TBaseReport::Create<TFilePrinter>(); // the preview window's own
        // The player is bound to the outer stream before the inner run. After the settings are put
        // back, the outer stream pointer must be unchanged for the player to print it.
        s.SystemFiler.AssignToReport(*player);
        QIODevice* const outerStream = s.SystemFiler.Stream;
        s.DefaultDest = rdPrinter;
        s.SystemOptions.include(soUseFiler);
        s.Execute();
        s.DefaultDest = rdPreview;
        s.SystemOptions.exclude(soUseFiler);
        EXPECT_EQ(s.SystemFiler.Stream, outerStream);
        player->Execute();
    };
    for (const TStreamMode mode : {smMemory, smTempFile}) {
        SCOPED_TRACE(mode);
        fake->jobs.clear();
        rs.SystemFiler.StreamMode = mode;
        rs.Execute();
        // Two jobs arrive, the inner run's and the outer player's, each with all three pages.
        ASSERT_EQ(fake->jobs.size(), 2u);
        for (const auto& job : fake->jobs) {
            ASSERT_EQ(job->pages.size(), 3u);
            EXPECT_EQ(InkOf(job->pages[2]).top(), 3 * Dpi);
        }
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(",").toStdString();
        EXPECT_EQ(rs.SystemFiler.Stream, nullptr);
    }
}

TEST_F(ReportSystemTest, MacroStringsOfTheGenerationReachThePlayer)
{
    printer().capabilities.maxCopies = 1;
    giveHooks(rdPrinter);
    rs.SystemPrinter.Copies = 2;
    // The strings are set at the start of generation, and the checks show them on the system and
    // on the player.
    rs.OnBeforePrint = [](TReportComponent& sender) {
        static_cast<TBaseReport&>(sender).SetMacroStrings({"Tirn", "Brevane"});
    };
    rs.OnPrint = [](TReportComponent& sender) { static_cast<TBaseReport&>(sender).Rectangle(1, 1, 2, 2); };
    std::vector<std::vector<std::string>> playerStrings;
    // Records the player's strings at each caption while a TFilePrinter is running; each played
    // copy of this one-page report gives one caption.
    label.onCaption = [&](const std::string&) {
        if (dynamic_cast<TFilePrinter*>(rs.CurrentReport))
            playerStrings.push_back(rs.CurrentReport->MacroStrings);
    };
    rs.Execute();
    EXPECT_EQ(rs.MacroStrings, (std::vector<std::string>{"Tirn", "Brevane"}));
    ASSERT_EQ(playerStrings.size(), 2u);
    EXPECT_EQ(playerStrings[1], rs.MacroStrings);

    // A preview's setup event sees them on the preview.
    giveHooks(rdPreview);
    std::vector<std::string> previewStrings;
    // The sender must be the TFilePreview itself, and it already carries the generation's strings.
    rs.OnPreviewSetup = [&](TReportComponent& sender) {
        ASSERT_NE(dynamic_cast<TFilePreview*>(&sender), nullptr);
        previewStrings = static_cast<TBaseReport&>(sender).MacroStrings;
    };
    rs.Execute();
    EXPECT_EQ(previewStrings, rs.MacroStrings);
}

TEST_F(ReportSystemTest, EveryReportEventIsCopiedOntoTheEngine)
{
    std::vector<std::string> fired;
    const auto notify = [&](const std::string& name) { return [&fired, name](TReportComponent&) { fired.push_back(name); }; };
    rs.OnPrint = notify("Print");
    // Returning false ends after one page; only the call itself matters here.
    rs.OnPrintPage = [&](TReportComponent&, std::int32_t&) {
        fired.push_back("PrintPage");
        return false;
    };
    rs.OnBeforePrint = notify("BeforePrint");
    rs.OnAfterPrint = notify("AfterPrint");
    rs.OnNewPage = notify("NewPage");
    rs.OnNewColumn = notify("NewColumn");
    rs.OnPrintHeader = notify("PrintHeader");
    rs.OnPrintFooter = notify("PrintFooter");
    rs.OnEndOfSection = notify("EndOfSection");
    TVeveviVevidev engine;
    // Every handler is copied onto the engine, and firing each one on the engine must reach the
    // system's handler in this order.
    rs.CopyReportEvents(engine);
    std::int32_t page = 1;
    engine.OnPrint(engine);
    engine.OnPrintPage(engine, page);
    engine.OnBeforePrint(engine);
    engine.OnAfterPrint(engine);
    engine.OnNewPage(engine);
    engine.OnNewColumn(engine);
    engine.OnPrintHeader(engine);
    engine.OnPrintFooter(engine);
    engine.OnEndOfSection(engine);
    EXPECT_EQ(fired, (std::vector<std::string>{"Print", "PrintPage", "BeforePrint", "AfterPrint", "NewPage",
                                               "NewColumn", "PrintHeader", "PrintFooter", "EndOfSection"}));

    TFilePreview preview;
    int shown = 0;
    // Counts only when the sender is exactly this preview.
    rs.OnPreviewShow = [&](TReportComponent& sender) { shown += &sender == &preview; };
    rs.DoPreviewShow(preview);
    EXPECT_EQ(shown, 1);
}

// Without printers the report can still be previewed; printing says so once and ends aborted.
TEST_F(ReportSystemTest, WithoutPrintersOnlyThePreviewWorks)
{
    // printer() is not called after this point, so the list stays empty.
    fake->printers.clear();
    ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    giveThreePages();
    giveHooks(rdPreview);
    rs.SystemPrinter.Copies = 3;
    // Three copies are asked, yet the preview still shows the three pages without any printer.
    rs.Execute();
    EXPECT_EQ(previewed.pages, 3);

    ModalAnswerer answer;
    answer.click("FormMensagem", "btn_OK");
    giveHooks(rdPrinter);
    rs.Execute();
    EXPECT_TRUE(rs.Aborted);
    // The missing printers are reported in exactly one message box.
    ASSERT_EQ(answer.seen().size(), 1);
    EXPECT_TRUE(answer.texts().front().contains("No printers are defined, aborting print job."));
}
