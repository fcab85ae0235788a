// Tests of the stock report windows, driven offscreen through the report system with their modal dialogs answered.
#include "report/windows/ReportPreviewForm.h"
#include "report/windows/ReportSetupForm.h"
#include "report/windows/ReportStatusForm.h"

#include "report/windows/PreviewScrollBox.h"
#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePreview.h"
#include "report/stream/ReportFiler.h"
#include "report/tests/FakePrinterBackend.h"

#include "PrinterChoice.h"
#include "ShownTexts.h"

#include "ChildWidget.h"
#include "ModalAnswerer.h"
#include "TestFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using testsupport::ModalAnswerer;
using testsupport::child;

namespace {

// Returns the first visible top-level window whose object name is `name`, or nullptr; hidden
// windows of that name are skipped.
QWidget* shownWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// Acts once on the shown top-level window `name` when `ready` holds. Past the deadline the test
// fails and `giveUp` ends whatever waits for the window.
class WindowActor {
public:
    using Step = std::function<void(QWidget*)>;

    // The timer fires only while an event loop runs, such as the loops of the run's windows, so
    // the actor must be built before `rs.Execute()` and must outlive it.
    WindowActor(QString name, std::function<bool(QWidget*)> ready, Step act, Step giveUp)
    {
        clock_.start();
        // `name`, `ready`, `act` and `giveUp` are captured by copy, and `this` is captured for
        // `timer_` and `acted`.
        QObject::connect(&timer_, &QTimer::timeout, [=, this] {
            QWidget* window = shownWindow(name);
            if (window && ready(window)) {
                // The timer is stopped before `act` runs, so `act` runs once even when it spins a
                // nested event loop.
                timer_.stop();
                acted = true;
                act(window);
            } else if (clock_.elapsed() > 10000) {
                timer_.stop();
                ADD_FAILURE() << "window " << name.toStdString() << " never became ready";
                // `giveUp` runs only when the window exists; if it never appeared there is nothing
                // to close.
                if (window)
                    giveUp(window);
            }
        });
        timer_.start(10);
    }

    bool acted = false;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

// The fixture installs a fake print system with one printer, "Laser" on LPT1:, and a three-page
// report, with a hook for tests to act inside each page.
class StockReportWindowsTest : public ::testing::Test {
protected:
    StockReportWindowsTest()
    {
        fake->add("Laser", "HPPCL", {"LPT1:"}).dpi = 50;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
        rs.SystemSetups.exclude(ssAllowSetup);
        rs.OnPrintPage = [this](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            // Each page draws a rectangle from (1, page) to (2, page + 0.5), so page 2 gets 1..2
            // by 2..2.5.
            r.Rectangle(1, page, 2, page + 0.5);
            if (onPage)
                onPage(r, page);
            return page < 3;
        };
    }

    // Needs at least one printer in `fake`; the device is reset so the backend reads the changed
    // capability.
    void setMaxCopies(int copies)
    {
        fake->printers.front().capabilities.maxCopies = copies;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    }

    // Sums the copies in the first page settings of each handed-over job; jobs not handed over add
    // 0. For example, two handed-over jobs of one copy each give 2.
    int arrivedCopies() const
    {
        int copies = 0;
        for (const auto& job : fake->jobs)
            copies += job->handedOver ? job->pageSettings.front().dmCopies : 0;
        return copies;
    }

    // A three-page stream recorded into `bytes` for a player of the setup window.
    void recordStream()
    {
        // Records with the fixture's page handler, so the stream holds the three pages that the
        // player later reads.
        auto filer = TBaseReport::Create<TReportFiler>();
        QBuffer out(&bytes);
        filer->StreamMode = smUser;
        filer->Stream = &out;
        filer->OnPrintPage = rs.OnPrintPage;
        filer->Execute();
        // `stream` is opened read-only over `bytes` only after the filer has finished, so a reader
        // sees the whole recording; both are fixture members and outlive the player.
        stream.setBuffer(&bytes);
        stream.open(QIODevice::ReadOnly);
    }

    std::shared_ptr<FakePrintSystem> fake = std::make_shared<FakePrintSystem>();
    TReportSystem rs;
    std::function<void(TBaseReport&, int)> onPage;
    // Holds the recorded stream that `stream` reads.
    QByteArray bytes;
    QBuffer stream;
    // A folder for files that the tests write or choose through the save window.
    testsupport::TestFolder out;
};

} // namespace

// ---- setup window ----

TEST_F(StockReportWindowsTest, SetupWindowOffersWhatTheReportAllows)
{
    const TSystemSetups all = TSystemSetups::fromBits(511);
    // Starts from `all` and excludes each listed allowance, so a row names only what it lacks.
    const auto without = [&](std::initializer_list<TSystemSetup> lacking) {
        TSystemSetups s = all;
        for (TSystemSetup x : lacking)
            s.exclude(x);
        return s;
    };
    const struct {
        const char* name;
        bool printers;
        TSystemSetups setups;
        TReportDest dest;
        const char* label;
        const char* enabled; // destination buttons enabled: P(rinter) V(iew) F(ile)
        const char* chosen;  // object name of the chosen destination; "" none
        bool options;        // copies, collate, duplex and setup enabled
    } rows[] = {
        {"everything allowed", true, all, rdFile, "Laser on LPT1:", "PVF", "FileRB", true},
        {"file forbidden", true, without({ssAllowDestFile}), rdFile, "Laser on LPT1:", "PV", "PrinterRB", true},
        {"only preview", true, without({ssAllowDestFile, ssAllowDestPrinter}), rdPrinter, "Laser on LPT1:", "V",
         "PreviewRB", true},
        {"no printers", false, all, rdPrinter, "No printers installed!", "V", "PreviewRB", false},
        {"no printers, no preview", false, without({ssAllowDestPreview}), rdPreview, "No printers installed!", "", "",
         false},
    };
    // The rows share the fixture: the first row without printers clears them for every later row,
    // so the rows with printers must come first.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.printers) {
            fake->printers.clear();
            ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
        }
        rs.SystemSetups = row.setups;
        rs.DefaultDest = row.dest;
        rs.SystemPrinter.Copies = 4;
        // A new form for each row reads the row's settings from `rs` when it is run.
        TReportSetupForm form;
        form.ReportSystem = &rs;
        ModalAnswerer answer;
        answer.expect("ReportSetupForm", [&](QWidget* w) {
            EXPECT_EQ(w->size(), QSize(287, 218));
            EXPECT_EQ(child<QLabel>(w, "PrinterLabel")->text(), row.label);
            EXPECT_TRUE(child(w, "DestGB")->isVisible());
            EXPECT_FALSE(child(w, "RangeGB")->isVisible());
            QString enabled, chosen;
            // The letters are added in P, V, F order, and the names of checked buttons are joined,
            // so two checked buttons produce a joined name that matches no row.
            for (const auto& [name, letter] : {std::pair{"PrinterRB", "P"}, {"PreviewRB", "V"}, {"FileRB", "F"}}) {
                auto* button = child<QRadioButton>(w, name);
                enabled += button->isEnabled() ? letter : "";
                chosen += button->isChecked() ? name : "";
            }
            EXPECT_EQ(enabled, row.enabled);
            EXPECT_EQ(chosen, row.chosen);
            // OK is enabled only when some destination is chosen; the "no printers, no preview"
            // row chooses none, so OK is disabled there.
            EXPECT_EQ(child(w, "OKBB")->isEnabled(), *row.chosen != 0);
            EXPECT_EQ(child(w, "FileNameED")->isEnabled(), std::string(row.chosen) == "FileRB");
            for (const char* option : {"CopiesED", "CopiesLabel", "CollateCK", "DuplexCK", "SetupBB"})
                EXPECT_EQ(child(w, option)->isEnabled(), row.options) << option;
            // The copies entry shows the 4 set into `rs.SystemPrinter.Copies` above.
            EXPECT_EQ(child<QLineEdit>(w, "CopiesED")->text(), "4");
            ModalAnswerer::clickChild(w, "CancelBB");
        });
        EXPECT_EQ(form.exec(), QDialog::Rejected);
    }
    // Each option follows its own allowance.
    rs.SystemSetups = without({ssAllowCopies, ssAllowDuplex});
    fake->add("Laser", "HPPCL", {"LPT1:"});
    ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    TReportSetupForm form;
    form.ReportSystem = &rs;
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        EXPECT_FALSE(child(w, "CopiesED")->isEnabled());
        EXPECT_FALSE(child(w, "DuplexCK")->isEnabled());
        // Collate stays enabled when copies are not allowed: each control follows its own
        // allowance.
        EXPECT_TRUE(child(w, "CollateCK")->isEnabled());
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    form.exec();
}

TEST_F(StockReportWindowsTest, SetupOkAppliesTheChoiceAndAsksForAMissingFileName)
{
    // The path the save window is expected to return: the test folder with "chosen.pdf" typed in.
    const std::string chosenFile = (out / "chosen.pdf").string();
    const struct {
        const char* name;
        const char* button;
        const char* fileName;
        const char* copies;
        bool tick;
        TSystemSetups setups;
        bool saveDialogAnswers; // the save window appears; true: it is given chosenFile
        TReportDest dest;
        std::string output;
        int expectedCopies;
    } rows[] = {
        {"printer", "PrinterRB", "", "3", true, TSystemSetups::fromBits(511), false, rdPrinter, "", 3},
        {"preview", "PreviewRB", "x.pdf", "2", false, TSystemSetups::fromBits(511), false, rdPreview, "", 2},
        {"file", "FileRB", "/tmp/out.pdf", "1", false, TSystemSetups::fromBits(511), false, rdFile, "/tmp/out.pdf", 1},
        {"copies not a number", "PrinterRB", "", "abc", false, TSystemSetups::fromBits(511), false, rdPrinter, "", 5},
        {"copies not allowed", "PrinterRB", "", "7", false, TSystemSetups::fromBits(511 & ~(1 << ssAllowCopies)), false,
         rdPrinter, "", 5},
        {"file without a name", "FileRB", "  ", "1", false, TSystemSetups::fromBits(511), true, rdFile, chosenFile, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rs.SystemSetups = row.setups;
        // Each row starts from the same state, so the expected values come only from the row; the
        // "stale" file name must become "" for rows that are not to a file.
        rs.SystemPrinter.Copies = 5;
        rs.SystemPrinter.Collate = false;
        rs.SystemPrinter.Duplex = 0;
        rs.OutputFileName = "stale";
        TReportSetupForm form;
        form.ReportSystem = &rs;
        ModalAnswerer answer;
        answer.expect("ReportSetupForm", [&](QWidget* w) {
            child<QRadioButton>(w, row.button)->setChecked(true);
            child<QLineEdit>(w, "FileNameED")->setText(row.fileName);
            child<QLineEdit>(w, "CopiesED")->setText(row.copies);
            child<QCheckBox>(w, "CollateCK")->setChecked(row.tick);
            child<QCheckBox>(w, "DuplexCK")->setChecked(row.tick);
            // The save window is modal over the setup, so its answerer is made inside the setup's
            // answer; it expects a window only for the row that leaves the name blank.
            ModalAnswerer save;
            if (row.saveDialogAnswers)
                save.expect("SaveDialog1", [&](QWidget* d) {
                    // As a user does: the folder, then the name typed in.
                    auto* dialog = qobject_cast<QFileDialog*>(d);
                    ASSERT_NE(dialog, nullptr);
                    // The folder and the typed name give out/chosen.pdf, which is `chosenFile`.
                    dialog->setDirectory(QString::fromStdString(out.path().string()));
                    child<QLineEdit>(dialog, "fileNameEdit")->setText("chosen.pdf");
                    static_cast<QDialog*>(dialog)->accept();
                });
            ModalAnswerer::clickChild(w, "OKBB");
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(rs.ReportDest, row.dest);
        // Printer and preview rows expect "", so OK overwrites the stale name for every
        // destination.
        EXPECT_EQ(rs.OutputFileName, row.output);
        EXPECT_EQ(rs.SystemPrinter.Copies, row.expectedCopies);
        EXPECT_EQ(rs.SystemPrinter.Collate, row.tick);
        // Duplex is stored as 1 when ticked and 0 otherwise.
        EXPECT_EQ(rs.SystemPrinter.Duplex, row.tick ? 1 : 0);
    }

    // A file without a name whose save window is cancelled keeps the setup open.
    TReportSetupForm form;
    form.ReportSystem = &rs;
    // Preview is set so the check after the cancel shows that the File choice was not applied.
    rs.ReportDest = rdPreview;
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        child<QRadioButton>(w, "FileRB")->setChecked(true);
        ModalAnswerer save;
        save.expect("SaveDialog1", [](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); });
        ModalAnswerer::clickChild(w, "OKBB");
        // The save window appeared exactly once, and the setup stayed open after it was cancelled.
        EXPECT_EQ(save.seen(), QStringList{"SaveDialog1"});
        EXPECT_TRUE(w->isVisible());
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(rs.ReportDest, rdPreview);
}

TEST_F(StockReportWindowsTest, SetupFromThePreviewSetsUpThePlayersPages)
{
    // The player reads the recorded three pages, so the setup shows 3 as the last page and "1-3"
    // as the selection.
    recordStream();
    auto player = TBaseReport::Create<TFilePrinter>();
    player->StreamMode = smUser;
    player->Stream = &stream;
    const struct {
        const char* name;
        const char* button;
        const char* from;
        const char* to;
        const char* selection;
        int first, last;
        std::string pageSelection;
    } rows[] = {
        {"all", "AllRB", "", "", "", 1, 9999, ""},
        {"pages", "PagesRB", "2", " 3 ", "", 2, 3, ""},
        {"selection", "SelectionRB", "", "", "1,3", 1, 9999, "1,3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TReportSetupForm form;
        form.ReportSystem = &rs;
        // From the preview, the setup shows the print range and hides the destination box.
        form.FromPreview = true;
        // The form holds a raw pointer to the player, which the test owns for the whole test.
        form.FilePrinter = player.get();
        ModalAnswerer answer;
        answer.expect("ReportSetupForm", [&](QWidget* w) {
            EXPECT_TRUE(child(w, "RangeGB")->isVisible());
            EXPECT_FALSE(child(w, "DestGB")->isVisible());
            EXPECT_EQ(child<QLineEdit>(w, "ToED")->text(), "3");
            EXPECT_EQ(child<QLineEdit>(w, "SelectionED")->text(), "1-3");
            child<QRadioButton>(w, row.button)->setChecked(true);
            // The From entry is shown only for Pages, and the selection entry is enabled only for
            // Selection.
            EXPECT_EQ(child(w, "FromED")->isVisible(), std::string(row.button) == "PagesRB");
            EXPECT_EQ(child(w, "SelectionED")->isEnabled(), std::string(row.button) == "SelectionRB");
            if (*row.from)
                child<QLineEdit>(w, "FromED")->setText(row.from);
            if (*row.to)
                child<QLineEdit>(w, "ToED")->setText(row.to);
            if (*row.selection)
                child<QLineEdit>(w, "SelectionED")->setText(row.selection);
            child<QLineEdit>(w, "CopiesED")->setText("2");
            ModalAnswerer::clickChild(w, "OKBB");
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted);
        EXPECT_EQ(player->FirstPage, row.first);
        EXPECT_EQ(player->LastPage, row.last);
        EXPECT_EQ(player->PageSelection, row.pageSelection);
        // The 2 typed into the copies entry goes to the player.
        EXPECT_EQ(player->GetCopies(), 2);
    }

    // Pages that are not numbers: a message, and the window stays open with nothing changed.
    player->FirstPage = 1;
    TReportSetupForm form;
    form.ReportSystem = &rs;
    form.FromPreview = true;
    form.FilePrinter = player.get();
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        child<QRadioButton>(w, "PagesRB")->setChecked(true);
        child<QLineEdit>(w, "FromED")->setText("two");
        ModalAnswerer message;
        // The message window is answered with its OK button, and `texts()` keeps what it showed.
        message.click("FormMensagem", "btn_OK");
        ModalAnswerer::clickChild(w, "OKBB");
        ASSERT_EQ(message.texts().size(), 1);
        EXPECT_TRUE(message.texts().front().contains("whole numbers")) << message.texts().front().toStdString();
        EXPECT_TRUE(w->isVisible());
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(player->FirstPage, 1);
}

// ---- what the windows say ----

// Every caption, group box, choice, button and label of the three windows, and the hints of the
// preview's picture buttons, in English, as the stock handlers show them with the report system's
// own titles. "   OK   " is shown with its blanks, as the window was designed.
TEST_F(StockReportWindowsTest, EachWindowShowsItsEnglishTexts)
{
    const struct {
        const char* moment;
        const char* name;
        const char* text;
    } rows[] = {
        {"setup created", "PrinterLabel", "(none)"},
        {"setup", "ReportSetupForm", "Report Setup"},
        {"setup", "GroupBox1", "Selected Printer"},
        {"setup", "PrinterLabel", "Laser on LPT1:"},
        {"setup", "DestGB", "Report Destination"},
        {"setup", "PrinterRB", "&Printer"},
        {"setup", "PreviewRB", "Pre&view"},
        {"setup", "FileRB", "&File"},
        {"setup", "GroupBox2", "Options"},
        {"setup", "CopiesLabel", "&Copies"},
        {"setup", "CollateCK", "C&ollate"},
        {"setup", "DuplexCK", "&Duplex"},
        {"setup", "OKBB", "   OK   "},
        {"setup", "CancelBB", "Cancel"},
        {"setup", "SetupBB", "&Setup"},
        {"status", "ReportStatusForm", "Report Status"},
        {"status", "CancelButton", "Cancel"},
        {"status at the end", "CancelButton", "OK"},
        {"preview", "ReportPreviewForm", "Report Preview"},
        {"preview", "SBZoomIn", "Zoom In"},
        {"preview", "SBZoomOut", "Zoom Out"},
        {"preview", "SBZoomPageWidth", "Zoom Page Width"},
        {"preview", "SBZoomPage", "Zoom Whole Page"},
        {"preview", "SBPrevPage", "Prev Page"},
        {"preview", "SBNextPage", "Next Page"},
        {"preview", "SBPrint", "Print"},
        {"preview", "SBDone", "Done"},
        {"preview", "Label1", "Zoom %"},
        {"preview", "Label2", "Page #"},
        {"preview", "PageLabel", "Page 1 of 1"},
        {"setup from the preview", "ReportSetupForm", "Report Setup"},
        {"setup from the preview", "GroupBox1", "Selected Printer"},
        {"setup from the preview", "RangeGB", "Print Range"},
        {"setup from the preview", "AllRB", "All"},
        {"setup from the preview", "SelectionRB", "Selection"},
        {"setup from the preview", "PagesRB", "Pages"},
        {"setup from the preview", "SelectionLabel", "Selection"},
        {"setup from the preview", "GroupBox2", "Options"},
        {"setup from the preview", "OKBB", "   OK   "},
        {"setup from the preview", "CancelBB", "Cancel"},
        {"pages from the preview", "FromLabel", "From"},
        {"pages from the preview", "ToLabel", "to"},
    };
    // Keyed by moment; each look replaces the texts of its moment, so a moment looked at twice
    // keeps the last look.
    QMap<QString, QMap<QString, QString>> seen;
    const auto look = [&seen](const char* moment, QWidget* window) {
        seen[moment] = report::testing::ShownTexts(*window);
    };
    // A one-page report: the page label then reads as the window was designed.
    rs.OnPrintPage = [&](TReportComponent& sender, std::int32_t&) {
        static_cast<TBaseReport&>(sender).Rectangle(1, 1, 2, 1.5);
        if (QWidget* status = shownWindow("ReportStatusForm"))
            look("status", status);
        return false;
    };
    {
        // The form is never shown; `ShownTexts` tests visibility relative to the window itself, so
        // its children still count. The scope destroys it before the runs.
        TReportSetupForm created;
        look("setup created", &created);
    }

    // The setup of a run, cancelled.
    rs.SystemSetups = TSystemSetups::fromBits(511);
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        look("setup", w);
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    rs.Execute();

    // The status of a run to the printer while the page is made, and once it waits for OK.
    rs.SystemSetups.exclude(ssAllowSetup);
    rs.DefaultDest = rdPrinter;
    // Waiting for OK keeps the status window open after the job, with its button reading OK.
    rs.SystemOptions = TSystemOptions{soShowStatus, soUseFiler, soWaitForOK};
    // Ready once the first job is handed over; the act looks at the texts and clicks the OK
    // button, and giving up sets `Done` so the run can still end.
    WindowActor end(
        "ReportStatusForm", [this](QWidget*) { return !fake->jobs.empty() && fake->jobs.front()->handedOver; },
        [&](QWidget* w) {
            look("status at the end", w);
            ModalAnswerer::clickChild(w, "CancelButton");
        },
        [](QWidget* w) { static_cast<TReportStatusForm*>(w)->Done = true; });
    rs.Execute();
    EXPECT_TRUE(end.acted);

    // The preview, and the setup its print button opens, with the pages chosen.
    rs.DefaultDest = rdPreview;
    // A modal preview is handled by the answerer, and allowing print makes its print button open
    // the setup.
    rs.SystemOptions = TSystemOptions{soAllowPrintFromPreview, soPreviewModal};
    answer.expect("ReportPreviewForm", [&](QWidget* w) {
        look("preview", w);
        ModalAnswerer setup;
        setup.expect("ReportSetupForm", [&](QWidget* s) {
            look("setup from the preview", s);
            child<QRadioButton>(s, "PagesRB")->setChecked(true);
            look("pages from the preview", s);
            ModalAnswerer::clickChild(s, "CancelBB");
        });
        ModalAnswerer::clickChild(w, "SBPrint");
        EXPECT_EQ(setup.seen(), QStringList{"ReportSetupForm"});
        ModalAnswerer::clickChild(w, "SBDone");
    });
    rs.Execute();
    // The outer answerer handled the first run's setup and then the preview; the setup opened from
    // the preview went to the inner answerer.
    EXPECT_EQ(answer.seen(), (QStringList{"ReportSetupForm", "ReportPreviewForm"}));

    // A control that was not shown or had no name reads "(not shown)", so the failure names what
    // was missing.
    for (const auto& row : rows)
        EXPECT_EQ(seen[row.moment].value(row.name, "(not shown)").toStdString(), row.text)
            << row.moment << ": " << row.name;
}

// ---- status window ----

TEST_F(StockReportWindowsTest, StatusWindowShowsTheRunAndCancelsIt)
{
    rs.DefaultDest = rdPrinter;
    rs.SystemOptions.include(soUseFiler);
    std::vector<QString> seen;
    bool cancelOnPage2 = false;
    // Runs inside each page's generation, while the status window is shown.
    onPage = [&](TBaseReport&, int page) {
        QWidget* status = shownWindow("ReportStatusForm");
        // A failed ASSERT returns only from this lambda; the run goes on.
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->windowTitle(), "Report Status");
        EXPECT_EQ(status->size(), QSize(361, 113));
        seen.push_back(child<QLabel>(status, "StatusLabel")->text());
        EXPECT_EQ(child<QPushButton>(status, "CancelButton")->text(), "Cancel");
        // The cancel is clicked while page 2 is generated, from inside the run.
        if (page == 2 && cancelOnPage2)
            ModalAnswerer::clickChild(status, "CancelButton");
    };
    rs.Execute();
    EXPECT_FALSE(rs.Aborted);
    // One status text per page, in order, and one job for the run.
    EXPECT_EQ(seen, (std::vector<QString>{"Generating page 1", "Generating page 2", "Generating page 3"}));
    EXPECT_EQ(fake->jobs.size(), 1u);
    EXPECT_EQ(shownWindow("ReportStatusForm"), nullptr);

    // Cancel during generation: nothing is printed and the window goes.
    cancelOnPage2 = true;
    // The job list is cleared so the empty check below sees only this run.
    seen.clear();
    fake->jobs.clear();
    rs.Execute();
    EXPECT_TRUE(rs.Aborted);
    EXPECT_TRUE(fake->jobs.empty());
    EXPECT_EQ(shownWindow("ReportStatusForm"), nullptr);

    // A cancel with no report running does nothing.
    TReportStatusForm lone;
    lone.ReportSystem = &rs;
    lone.CancelButtonClick();
    EXPECT_FALSE(lone.Done);
}

TEST_F(StockReportWindowsTest, WithWaitForOkTheRunEndsOnlyWhenOkIsClicked)
{
    rs.DefaultDest = rdPrinter;
    rs.SystemOptions.include(soWaitForOK);
    // Ready once the button reads OK; the act checks that the job already arrived, then clicks it.
    // Giving up sets `Done` so the run ends.
    WindowActor ok(
        "ReportStatusForm",
        [](QWidget* w) { return w->findChild<QPushButton*>("CancelButton")->text() == "OK"; },
        [this](QWidget* w) {
            EXPECT_EQ(fake->jobs.size(), 1u);
            ModalAnswerer::clickChild(w, "CancelButton");
        },
        [](QWidget* w) { static_cast<TReportStatusForm*>(w)->Done = true; });
    rs.Execute();
    EXPECT_TRUE(ok.acted);
    EXPECT_FALSE(rs.Aborted);
    EXPECT_EQ(shownWindow("ReportStatusForm"), nullptr);
}

// ---- preview window ----

TEST_F(StockReportWindowsTest, PreviewWindowWalksZoomsAndScrollsTheReport)
{
    rs.SystemPreview.FormWidth = 700;
    rs.SystemPreview.FormHeight = 500;
    rs.TitlePreview = "Recibo";
    int shows = 0;
    // Counts the preview-show calls whose sender is a TFilePreview.
    rs.OnPreviewShow = [&](TReportComponent& sender) { shows += dynamic_cast<TFilePreview*>(&sender) != nullptr; };
    ModalAnswerer answer;
    answer.expect("ReportPreviewForm", [&](QWidget* w) {
        auto& form = *static_cast<TReportPreviewForm*>(w);
        TFilePreview& preview = form.FilePreview1();
        auto* zoom = child<QLineEdit>(w, "ZoomEdit");
        auto* page = child<QLineEdit>(w, "PageEdit");
        auto* pageLabel = child<QLabel>(w, "PageLabel");
        EXPECT_EQ(w->windowTitle(), "Recibo");
        EXPECT_EQ(w->size(), QSize(700, 500));
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(pageLabel->text(), "Page 1 of 3");
        // The zoom is shown with one decimal.
        EXPECT_EQ(zoom->text(), "100.0");
        const std::pair<const char*, const char*> hints[] = {
            {"SBZoomIn", "Zoom In"},     {"SBZoomOut", "Zoom Out"},   {"SBZoomPageWidth", "Zoom Page Width"},
            {"SBZoomPage", "Zoom Whole Page"}, {"SBPrevPage", "Prev Page"}, {"SBNextPage", "Next Page"},
            {"SBPrint", "Print"},        {"SBDone", "Done"}};
        for (const auto& [name, hint] : hints) {
            EXPECT_EQ(child(w, name)->toolTip(), hint);
            EXPECT_FALSE(child<QToolButton>(w, name)->icon().isNull()) << name;
        }

        ModalAnswerer::clickChild(w, "SBNextPage");
        EXPECT_EQ(pageLabel->text(), "Page 2 of 3");
        EXPECT_EQ(page->text(), "2");
        page->setText("3");
        QTest::keyClick(page, Qt::Key_Return);
        EXPECT_EQ(pageLabel->text(), "Page 3 of 3");
        // Next on the last page stays on page 3.
        ModalAnswerer::clickChild(w, "SBNextPage");
        EXPECT_EQ(preview.CurrentPage, 3);
        // A page that is not a number is ignored.
        page->setText("x");
        QTest::keyClick(page, Qt::Key_Return);
        EXPECT_EQ(preview.CurrentPage, 3);
        ModalAnswerer::clickChild(w, "SBPrevPage");
        EXPECT_EQ(preview.CurrentPage, 2);

        zoom->setText("50");
        QTest::keyClick(zoom, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), 50);
        EXPECT_EQ(zoom->text(), "50.0");
        zoom->setText("fifty");
        QTest::keyClick(zoom, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), 50);
        // From 50, Zoom In gives 60.
        ModalAnswerer::clickChild(w, "SBZoomIn");
        EXPECT_EQ(zoom->text(), "60.0");
        // The page image is 8.5 inches at the logical DPI times the 0.6 zoom: at 96 DPI, 8.5 * 96
        // * 0.6 = 489.6, rounded to 490; the drawn page is that times the pixel ratio, 980 at a
        // ratio of 2.
        EXPECT_EQ(form.ScrollBox1().PageImage()->width(), std::lround(8.5 * form.ScrollBox1().logicalDpiX() * 0.6));
        EXPECT_EQ(form.ScrollBox1().Page().width(),
                  std::lround(std::lround(8.5 * form.ScrollBox1().logicalDpiX() * 0.6) * form.devicePixelRatio()));
        ModalAnswerer::clickChild(w, "SBZoomPage");
        // Whole page is the fitted factor clamped to 10..200, and leaves nothing to scroll
        // vertically; page width leaves nothing to scroll horizontally.
        EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), std::clamp(preview.ZoomPageFactor(), 10.0, 200.0));
        EXPECT_EQ(form.ScrollBox1().verticalScrollBar()->maximum(), 0);
        ModalAnswerer::clickChild(w, "SBZoomPageWidth");
        EXPECT_EQ(form.ScrollBox1().horizontalScrollBar()->maximum(), 0);

        // The keyboard table at a zoom that scrolls both ways.
        preview.SetZoomFactor(200);
        TPreviewScrollBox& box = form.ScrollBox1();
        QScrollBar* v = box.verticalScrollBar();
        QScrollBar* h = box.horizontalScrollBar();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int h, v; // expected positions after the key; -1: the bar's maximum
        } keys[] = {
            {Qt::Key_PageDown, Qt::NoModifier, 0, box.height()},
            {Qt::Key_Down, Qt::ControlModifier, 0, box.height() + v->singleStep()},
            {Qt::Key_Up, Qt::NoModifier, 0, box.height()},
            {Qt::Key_End, Qt::ControlModifier, 0, -1},
            {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 0, -1},
            {Qt::Key_Home, Qt::NoModifier, 0, 0},
            {Qt::Key_Right, Qt::NoModifier, 0, 0},
            {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, box.width(), 0},
            {Qt::Key_Right, Qt::ControlModifier, box.width() + h->singleStep(), 0},
            {Qt::Key_Left, Qt::ControlModifier, box.width(), 0},
            {Qt::Key_Left, Qt::AltModifier, box.width(), 0},
            {Qt::Key_PageUp, Qt::NoModifier, box.width(), 0},
        };
        // In the zoom entry and on the page, which a click gives the focus.
        for (QWidget* target : {static_cast<QWidget*>(zoom), static_cast<QWidget*>(&box)}) {
            SCOPED_TRACE(target->objectName().toStdString());
            // A click on the viewport gives the page the focus.
            if (target == &box)
                QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.viewport()->rect().center());
            // Both bars start at 0 for each target, so both pass through the same table.
            h->setValue(0);
            v->setValue(0);
            for (const auto& k : keys) {
                QTest::keyClick(target, k.key, k.mods);
                EXPECT_EQ(h->value(), k.h == -1 ? h->maximum() : k.h) << k.key << " " << k.mods;
                EXPECT_EQ(v->value(), k.v == -1 ? v->maximum() : k.v) << k.key << " " << k.mods;
            }
        }
        ModalAnswerer::clickChild(w, "SBDone");
    });
    rs.Execute();
    EXPECT_FALSE(rs.Aborted);
    EXPECT_EQ(answer.seen(), QStringList{"ReportPreviewForm"});
    EXPECT_EQ(shownWindow("ReportPreviewForm"), nullptr);
}

// A zoom typed into the box, key by key to whatever has the focus as a user's keys are, is applied
// however the box is left; the page is then drawn at that zoom.
TEST_F(StockReportWindowsTest, PreviewAppliesATypedZoomHoweverTheBoxIsLeft)
{
    enum Leave { Return, KeypadEnter, Tab, ClickOnPage };
    const char* const leaves[] = {"Return", "keypad Enter", "Tab", "a click on the page"};
    const struct {
        const char* typed;
        double zoom; // -1: the zoom the page had
    } rows[] = {
        {"150", 150}, {"87.5", 87.5}, {"300", 200}, {"5", 10}, {"abc", -1}, {"150 %", -1}, {"+", -1},
        {"", -1}, // only visited: the fitted zoom is kept, not rounded to what the box reads
    };
    ModalAnswerer answer;
    answer.expect("ReportPreviewForm", [&](QWidget* w) {
        auto& form = *static_cast<TReportPreviewForm*>(w);
        TFilePreview& preview = form.FilePreview1();
        TPreviewScrollBox& box = form.ScrollBox1();
        auto* zoom = child<QLineEdit>(w, "ZoomEdit");
        // The window must be active for the simulated keys to reach the focus widget.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Keys go to whichever widget has the focus, so after a Tab or a click they reach the new
        // focus, not the box.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers held = {}) {
            QTest::keyClick(QApplication::focusWidget(), k, held);
        };
        for (const auto& row : rows)
            for (Leave leave : {Return, KeypadEnter, Tab, ClickOnPage}) {
                SCOPED_TRACE(std::string(row.typed) + " left by " + leaves[leave]);
                // Each case starts from the page-width fit.
                ModalAnswerer::clickChild(w, "SBZoomPageWidth");
                const double before = preview.GetZoomFactor();
                // The fit must not be a one-decimal number, so the "" row can tell a kept fit from
                // the box's rounded text.
                ASSERT_NE(before, std::round(before * 10) / 10); // a fit the box shows rounded
                QTest::mouseClick(zoom, Qt::LeftButton);
                ASSERT_TRUE(zoom->hasFocus());
                // Ctrl+A selects the box's text, so the typed characters replace it.
                key(Qt::Key_A, Qt::ControlModifier);
                for (const char* c = row.typed; *c; ++c)
                    QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*c)));
                EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), before) << "applied while typing";
                switch (leave) {
                case Return: key(Qt::Key_Return); break;
                case KeypadEnter: key(Qt::Key_Enter, Qt::KeypadModifier); break;
                case Tab: key(Qt::Key_Tab); break;
                case ClickOnPage: QTest::mouseClick(box.PageImage(), Qt::LeftButton, {}, QPoint(40, 40)); break;
                }
                const double expected = row.zoom < 0 ? before : row.zoom;
                EXPECT_DOUBLE_EQ(preview.GetZoomFactor(), expected);
                EXPECT_EQ(zoom->text().toStdString(), QString::number(expected, 'f', 1).toStdString());
                // Drawn at that zoom: the page is 8.5 inches wide, right of the ruler.
                const int width = static_cast<int>(std::lround(box.Metrics().PixelsPerInch * 8.5 * expected / 100))
                                  + preview.RulerLeft();
                EXPECT_EQ(box.PageImage()->width(), width);
                EXPECT_EQ(box.Page().width(), std::lround(width * box.devicePixelRatio()));
                if (leave == ClickOnPage) {
                    // The page took the focus: a later key is not typed into the box.
                    EXPECT_FALSE(zoom->hasFocus());
                    key(Qt::Key_7);
                    EXPECT_EQ(zoom->text().toStdString(), QString::number(expected, 'f', 1).toStdString());
                }
            }
        ModalAnswerer::clickChild(w, "SBDone");
    });
    rs.Execute();
    // No expected window was left unanswered.
    EXPECT_EQ(answer.pending(), 0);
}

TEST_F(StockReportWindowsTest, APreviewThatIsNotModalHoldsTheRunUntilItCloses)
{
    rs.SystemOptions.exclude(soPreviewModal);
    rs.SystemPreview.SetZoomFactor(-1); // whole page, made once the window measures its scroll box
    // Ready once the preview is shown without being modal; the act checks the whole-page fit and
    // the page label, and giving up closes the window.
    WindowActor done(
        "ReportPreviewForm", [](QWidget* w) { return !w->isModal(); },
        [](QWidget* w) {
            auto& form = *static_cast<TReportPreviewForm*>(w);
            EXPECT_EQ(form.ScrollBox1().verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(w->findChild<QLabel*>("PageLabel")->text(), "Page 1 of 3");
            ModalAnswerer::clickChild(w, "SBDone");
        },
        [](QWidget* w) { w->close(); });
    rs.Execute();
    EXPECT_TRUE(done.acted);
    EXPECT_EQ(shownWindow("ReportPreviewForm"), nullptr);
}

// Printing from the preview sends every copy, also when the printer makes fewer than asked.
TEST_F(StockReportWindowsTest, PrintingFromThePreviewSendsEveryCopy)
{
    // With a limit of 2 and 3 copies asked, the row expects 3 jobs whose copies add up to 3; with
    // a limit of 1 and 2 asked, 2 jobs. Without preview setup one job of one copy is sent, and
    // without print permission nothing is sent.
    const struct {
        const char* name;
        int maxCopies;
        const char* copies;
        TSystemOptions options;
        TSystemSetups setups;
        bool setupShown;
        std::size_t jobs;
        int arrived;
    } rows[] = {
        {"printer makes the copies", 99, "3", {soPreviewModal, soAllowPrintFromPreview}, TSystemSetups::fromBits(510),
         true, 1, 3},
        {"printer without copies", 1, "2", {soPreviewModal, soAllowPrintFromPreview}, TSystemSetups::fromBits(510),
         true, 2, 2},
        {"fewer copies than asked", 2, "3", {soPreviewModal, soAllowPrintFromPreview}, TSystemSetups::fromBits(510),
         true, 3, 3},
        {"no setup from the preview", 99, "", {soPreviewModal, soAllowPrintFromPreview},
         TSystemSetups::fromBits(510 & ~(1 << ssAllowPreviewSetup)), false, 1, 1},
        {"printing not allowed", 99, "", {soPreviewModal}, TSystemSetups::fromBits(510), false, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets the printer's copy limit and resets the device.
        setMaxCopies(row.maxCopies);
        rs.SystemPrinter.Copies = 1;
        rs.SystemOptions = row.options;
        rs.SystemSetups = row.setups;
        ModalAnswerer answer;
        answer.expect("ReportPreviewForm", [&](QWidget* w) {
            // The preview stays the modal window the outer answer works on; the setup is answered apart.
            std::unique_ptr<WindowActor> setup;
            if (row.setupShown)
                setup = std::make_unique<WindowActor>(
                    "ReportSetupForm", [](QWidget* s) { return s->isModal(); },
                    [&](QWidget* s) {
                        EXPECT_TRUE(child(s, "RangeGB")->isVisible());
                        child<QLineEdit>(s, "CopiesED")->setText(row.copies);
                        ModalAnswerer::clickChild(s, "OKBB");
                    },
                    [](QWidget* s) { static_cast<QDialog*>(s)->reject(); });
            ModalAnswerer::clickChild(w, "SBPrint");
            // Passes when no setup was expected, or when the actor acted on it.
            EXPECT_TRUE(!setup || setup->acted);
            EXPECT_EQ(shownWindow("ReportSetupForm"), nullptr);
            ModalAnswerer::clickChild(w, "SBDone");
        });
        rs.Execute();
        EXPECT_EQ(fake->jobs.size(), row.jobs);
        EXPECT_EQ(arrivedCopies(), row.arrived);
        // Each job carries all three pages.
        for (const auto& job : fake->jobs)
            EXPECT_EQ(job->pages.size(), 3u);
        // Cleared so the next row counts only its own jobs.
        fake->jobs.clear();
    }
}

// The whole run through the stock windows: the setup chooses the printer and two copies.
TEST_F(StockReportWindowsTest, ARunThroughTheStockSetupPrintsWhatWasChosen)
{
    // With a limit of one copy, the two chosen copies are expected as two jobs.
    setMaxCopies(1);
    rs.SystemSetups = TSystemSetups::fromBits(511);
    rs.TitleSetup = "Imprimir";
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Imprimir");
        EXPECT_TRUE(child<QRadioButton>(w, "PreviewRB")->isChecked());
        child<QRadioButton>(w, "PrinterRB")->setChecked(true);
        child<QLineEdit>(w, "CopiesED")->setText("2");
        ModalAnswerer::clickChild(w, "OKBB");
    });
    rs.Execute();
    EXPECT_FALSE(rs.Aborted);
    EXPECT_EQ(rs.ReportDest, rdPrinter);
    EXPECT_EQ(fake->jobs.size(), 2u);
    EXPECT_EQ(arrivedCopies(), 2);

    fake->jobs.clear();
    // The second run's setup is cancelled: the run is aborted and nothing is printed.
    answer.click("ReportSetupForm", "CancelBB");
    rs.Execute();
    EXPECT_TRUE(rs.Aborted);
    EXPECT_TRUE(fake->jobs.empty());
}

// The setup window's Setup button opens the printer window, which the windows library installed
// by itself: the run prints on the printer chosen there.
TEST_F(StockReportWindowsTest, TheSetupButtonChoosesThePrinterOfTheRun)
{
    // A second printer, so choosing "Ink" in the printer window changes the run's printer.
    fake->add("Ink", "DeskJet", {"USB1:"}).dpi = 50;
    ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    rs.SystemSetups = TSystemSetups::fromBits(511);
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [&](QWidget* w) {
        EXPECT_EQ(child<QLabel>(w, "PrinterLabel")->text().toStdString(), "Laser on LPT1:");
        // The printer window is modal too: it is answered once this answer has returned.
        QTimer::singleShot(0, w, [w] {
            ModalAnswerer::clickChild(w, "SetupBB");
            EXPECT_EQ(child<QLabel>(w, "PrinterLabel")->text().toStdString(), "Ink on USB1:");
            child<QRadioButton>(w, "PrinterRB")->setChecked(true);
            ModalAnswerer::clickChild(w, "OKBB");
        });
    });
    // The printer window is answered by the same answerer, by choosing "Ink".
    answer.expect("PrinterSetupForm", [](QWidget* w) { report::testing::ChoosePrinter(*w, "Ink"); });
    rs.Execute();
    EXPECT_EQ(answer.seen().join(" ").toStdString(), "ReportSetupForm PrinterSetupForm");
    ASSERT_EQ(fake->jobs.size(), 1u);
    // The job went to "Ink" with all three pages.
    EXPECT_EQ(fake->jobs[0]->printer.device, "Ink");
    EXPECT_EQ(fake->jobs[0]->pages.size(), 3u);
}
