// Tests of the in-house print window: what it shows, how it corrects entries, what OK sets, and a new run after a change of printer or paper.
#include "report/windows/qorRelSetupForm.h"
#include "report/windows/ReportSetupForm.h"

#include "InHouseRun.h"
#include "PrinterChoice.h"

#include "foundation/qorButton.h"

#include "ChildWidget.h"
#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace report;
using report::testing::Dpi;
using report::testing::InHouseRun;
using testsupport::ModalAnswerer;
using testsupport::child;

namespace {

// Reads a named entry by its text: the child is read as a QLineEdit when one has that name,
// otherwise as a QLabel, so the table rows below can check edits and labels alike by name.
QString text(QWidget& window, const char* name)
{
    if (auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name)))
        return edit->text();
    return child<QLabel>(window, name)->text();
}

// The mouse click goes to the round button's InnerButton rather than to the TqorButton itself.
void click(QWidget& window, const char* roundButton)
{
    QTest::mouseClick(child<foundation::TqorButton>(window, roundButton)->InnerButton(), Qt::LeftButton);
}

// Types into an edit and then leaves it for another one.
// The first printer with its present settings on another paper.
PrinterSetupChoice laserWith(std::int16_t paper)
{
    // Starts from the device's present settings, so the choice differs from the present one only
    // in its paper. The "same" row below passes Letter, the paper the preview's own stream prints
    // on in the fresh-print test.
    TDevMode settings = *GetReportDevice().GetDevMode();
    settings.dmPaperSize = paper;
    return {"Laser", "LPT1:", settings};
}

// Select-all then Backspace empties the edit, so `typed` replaces its whole text. Moving the focus
// to `next` is the leaving that the entry-correction test relies on.
void typeAndLeave(QWidget& window, const char* name, const QString& typed, const char* next)
{
    auto* edit = child<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    child<QLineEdit>(window, next)->setFocus();
}

// The base run supplies the report and the fake print system; each test here opens the print
// window either over a preview or alone as a destination window.
class SetupFormTest : public InHouseRun {
protected:
    SetupFormTest()
    {
        // Adds a second printer, "Ink" on USB1:, after the base run's printers. "Laser on LPT1:"
        // stays the line shown first, and fake->printers.back() is "Ink" in the copies test.
        fake->add("Ink", "DJ", {"USB1:"}).dpi = Dpi;
        // The device is reset after the add so that its printer list includes "Ink".
        ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
    }

    // The print window as the preview's print button opens it, shown and active; `check` acts on it.
    void fromPreview(const std::function<void(TfqorRelSetupForm&, TfqorRelPreviewForm&)>& check)
    {
        // Parents the window to the preview, sets FromPreview and hands it the preview's player,
        // as the preview's print button does. The window must be active before `check` runs, since
        // the focus checks and the focus moves of typeAndLeave depend on it.
        preview([&](TfqorRelPreviewForm& w) {
            TfqorRelSetupForm setup(&w, rs);
            setup.FromPreview = true;
            setup.FilePrinter = w.FilePrinter1.get();
            setup.show();
            setup.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
            check(setup, w);
        });
    }

    // Replaces the printer window with a runner that ignores the list, index and settings it is
    // given and returns `choice`. An empty choice is what the "cancelled" row gives.
    void answerSetupWith(std::optional<PrinterSetupChoice> choice)
    {
        GetReportDevice().SetPrinterSetupRunner(
            [choice](const std::vector<TPrintDeviceItem>&, int, const TDevMode*) { return choice; });
    }

};

} // namespace

TEST_F(SetupFormTest, FromThePreviewItOffersThePagesOfItsStream)
{
    // The report's copy count is what CopiesED starts with.
    rs.SystemPrinter.Copies = 2;
    fromPreview([](TfqorRelSetupForm& setup, TfqorRelPreviewForm&) {
        EXPECT_EQ(setup.objectName(), "fqorRelSetupForm");
        EXPECT_EQ(setup.windowTitle(), QString::fromUtf8("Imprimir relatório"));
        EXPECT_EQ(setup.size(), QSize(347, 184));
        EXPECT_EQ(text(setup, "PrinterLabel"), "Laser on LPT1:");
        EXPECT_EQ(text(setup, "FromED"), "1");
        // The previewed stream has three pages, so the range offered is 1 to 3 and the selection
        // text is "1-3".
        EXPECT_EQ(text(setup, "ToED"), "3");
        EXPECT_EQ(text(setup, "SelectionED"), "1-3");
        EXPECT_EQ(text(setup, "CopiesED"), "2");
        // From a preview, only the page-range group is shown; the destination group stays hidden.
        EXPECT_TRUE(child(setup, "RangeGB")->isVisible());
        EXPECT_FALSE(child(setup, "DestGB")->isVisible());
        EXPECT_TRUE(child<QRadioButton>(setup, "AllRB")->isChecked());
        EXPECT_FALSE(child(setup, "SelectionED")->isEnabled());
        EXPECT_FALSE(child(setup, "FromED")->isVisible());
        // The receipt allows copies and the printer window, not collation or duplex.
        EXPECT_TRUE(child(setup, "CopiesED")->isEnabled());
        EXPECT_TRUE(child<foundation::TqorButton>(setup, "SetupBB")->Enabled());
        EXPECT_FALSE(child(setup, "CollateCK")->isEnabled());
        EXPECT_FALSE(child(setup, "DuplexCK")->isEnabled());
        // The window opens with the focus on OK.
        EXPECT_EQ(QApplication::focusWidget(), child<foundation::TqorButton>(setup, "OKBB"));

        // "Páginas" swaps the selection edit for the From/To edits, and "Seleção" swaps them back
        // and enables its edit.
        QTest::mouseClick(child<QRadioButton>(setup, "PagesRB"), Qt::LeftButton);
        EXPECT_TRUE(child(setup, "FromED")->isVisible());
        EXPECT_FALSE(child(setup, "SelectionED")->isVisible());
        QTest::mouseClick(child<QRadioButton>(setup, "SelectionRB"), Qt::LeftButton);
        EXPECT_TRUE(child(setup, "SelectionED")->isEnabled());
        EXPECT_FALSE(child(setup, "FromED")->isVisible());
    });
}

TEST_F(SetupFormTest, AsADestinationWindowItOffersWhatTheReportAllows)
{
    // Each row gives the report's default destination and setups and whether any printer is
    // installed. With rdPrinter but no printer, the preview button is checked instead. With only
    // ssAllowCopies and no printer, no destination is checked and all three are disabled.
    const struct {
        TReportDest defaultDest;
        TSystemSetups setups;
        bool printers;
        const char* checked;
        std::vector<const char*> disabled;
        const char* label;
    } rows[] = {
        {rdFile, TSystemSetups{ssAllowDestPreview, ssAllowDestPrinter}, true, "FileRB",
         {"FileRB", "CollateCK", "DuplexCK", "CopiesED"}, "Laser on LPT1:"},
        {rdPrinter, TSystemSetups::fromBits(511), true, "PrinterRB", {}, "Laser on LPT1:"},
        {rdPrinter, TSystemSetups::fromBits(511), false, "PreviewRB", {"PrinterRB", "FileRB", "CollateCK", "DuplexCK", "CopiesED"},
         "No printers installed!"},
        {rdPreview, TSystemSetups{ssAllowCopies}, false, nullptr,
         {"PrinterRB", "FileRB", "PreviewRB", "CollateCK", "DuplexCK", "CopiesED"}, "No printers installed!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.checked ? row.checked : "none");
        // `none` is an empty print system for the rows without printers.
        auto none = std::make_shared<report::testing::FakePrintSystem>();
        ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(row.printers ? fake : none));
        rs.DefaultDest = row.defaultDest;
        rs.SystemSetups = row.setups;
        TfqorRelSetupForm setup(nullptr, rs);
        setup.show();
        EXPECT_EQ(text(setup, "PrinterLabel"), row.label);
        EXPECT_TRUE(child(setup, "DestGB")->isVisible());
        EXPECT_FALSE(child(setup, "RangeGB")->isVisible());
        for (const char* name : {"PrinterRB", "PreviewRB", "FileRB"})
            EXPECT_EQ(child<QRadioButton>(setup, name)->isChecked(), row.checked && QString(name) == row.checked) << name;
        for (const char* name : {"PrinterRB", "PreviewRB", "FileRB", "CollateCK", "DuplexCK", "CopiesED"}) {
            const bool disabled = std::find_if(row.disabled.begin(), row.disabled.end(), [name](const char* d) {
                                      return QString(d) == name;
                                  }) != row.disabled.end();
            EXPECT_EQ(child(setup, name)->isEnabled(), !disabled) << name;
        }
        // The printer-setup button is usable only with printers installed and ssAllowPrinterSetup
        // allowed.
        EXPECT_EQ(child<foundation::TqorButton>(setup, "SetupBB")->Enabled(),
                  row.printers && row.setups.contains(ssAllowPrinterSetup));
    }
}

TEST_F(SetupFormTest, EachEntryIsCorrectedAloneOnLeavingIt)
{
    // Before each row, From is 2, To is 3 and Copies is 4; then one edit takes `typed`. For
    // example, an empty To becomes 2 (the From), as does an eleven-digit To. An unreadable From
    // becomes 1, and "0" or "abc" copies become 1.
    const struct {
        const char* edit;
        const char* typed;
        const char* copies;
        const char* from;
        const char* to;
    } rows[] = {
        // A bad copy count leaves the page range alone.
        {"CopiesED", "abc", "1", "2", "3"},
        {"CopiesED", "0", "1", "2", "3"},
        {"CopiesED", "007", "7", "2", "3"},
        {"FromED", "x", "4", "1", "3"},
        {"FromED", " 02 ", "4", "2", "3"},
        {"ToED", "", "4", "2", "2"},
        {"ToED", "99999999999", "4", "2", "2"},
        {"ToED", "3", "4", "2", "3"},
    };
    rs.SystemPrinter.Copies = 4;
    fromPreview([&](TfqorRelSetupForm& setup, TfqorRelPreviewForm&) {
        QTest::mouseClick(child<QRadioButton>(setup, "PagesRB"), Qt::LeftButton);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.edit) + " \"" + row.typed + "\"");
            // All three values are set again on each row, so no row depends on the one before it.
            typeAndLeave(setup, "FromED", "2", "CopiesED");
            typeAndLeave(setup, "ToED", "3", "CopiesED");
            typeAndLeave(setup, "CopiesED", "4", "FromED");
            // Leaving a From goes to To and any other edit goes to From, so each row's edit is
            // always left.
            typeAndLeave(setup, row.edit, QString::fromLatin1(row.typed), QString(row.edit) == "FromED" ? "ToED" : "FromED");
            EXPECT_EQ(text(setup, "CopiesED"), row.copies);
            EXPECT_EQ(text(setup, "FromED"), row.from);
            EXPECT_EQ(text(setup, "ToED"), row.to);
        }
    });
}

TEST_F(SetupFormTest, AFromOrToThatIsNotAPageIsSaidAndTheWindowStaysOpen)
{
    const struct {
        const char* from;
        const char* to;
    } rows[] = {{"a", "3"}, {"1", ""}, {"3", "1"}, {"0", "2"}};
    fromPreview([&](TfqorRelSetupForm& setup, TfqorRelPreviewForm& w) {
        QTest::mouseClick(child<QRadioButton>(setup, "PagesRB"), Qt::LeftButton);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.from) + ".." + row.to);
            // Put there without leaving the edits, as a window restored or a default key would leave them.
            child<QLineEdit>(setup, "FromED")->setText(row.from);
            child<QLineEdit>(setup, "ToED")->setText(row.to);
            child<foundation::TqorButton>(setup, "OKBB")->setFocus();
            ModalAnswerer answer;
            // The message window that OK raises is answered with its OK button.
            answer.click("FormMensagem", "btn_OK");
            click(setup, "OKBB");
            ASSERT_EQ(answer.seen(), QStringList{"FormMensagem"});
            EXPECT_TRUE(answer.texts().front().contains(QString::fromUtf8("páginas de e até")));
            EXPECT_TRUE(setup.isVisible());
            // A result of 0 means the window was not accepted, and the player keeps its untouched
            // range of 1 to 9999.
            EXPECT_EQ(setup.result(), 0);
            EXPECT_EQ(w.FilePrinter1->FirstPage, 1);
            EXPECT_EQ(w.FilePrinter1->LastPage, 9999);
        }
    });
}

TEST_F(SetupFormTest, OkSetsThePlayersRangeAndTheReportsPrinterSettings)
{
    // Bits 0 to 8 (511) switch on every setup.
    TSystemSetups all = TSystemSetups::fromBits(511);
    all.exclude(ssAllowSetup); // a new run would ask for the setup window first
    const struct {
        const char* range;
        const char* copies;
        bool collate, duplex;
        TSystemSetups setups;
        int first, last;
        const char* selection;
        int playerCopies, reportCopies;
        bool reportCollate;
        int reportDuplex;
    } rows[] = {
        {"AllRB", "3", false, false, all, 1, 9999, "", 3, 3, false, 0},
        {"PagesRB", "2", true, true, all, 2, 3, "", 2, 2, true, 1},
        {"SelectionRB", "5", true, true, TSystemSetups{ssAllowPreviewSetup}, 1, 9999, "1,3", 1, 1, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.range);
        // The report's printer settings are reset so that a row does not inherit the copies or
        // collation of the row before it.
        rs.SystemPrinter = TSystemPrinter();
        rs.SystemSetups = row.setups;
        fromPreview([&](TfqorRelSetupForm& setup, TfqorRelPreviewForm& w) {
            // Enabled by hand where the setups would not, to show that OK still asks them.
            for (const char* name : {"CopiesED", "CollateCK", "DuplexCK"})
                child(setup, name)->setEnabled(true);
            QTest::mouseClick(child<QRadioButton>(setup, row.range), Qt::LeftButton);
            // All three edits are typed whatever the range; only the chosen range's values are
            // expected to reach the player.
            typeAndLeave(setup, "SelectionED", "1,3", "CopiesED");
            typeAndLeave(setup, "FromED", "2", "CopiesED");
            typeAndLeave(setup, "CopiesED", row.copies, "FromED");
            child<QCheckBox>(setup, "CollateCK")->setChecked(row.collate);
            child<QCheckBox>(setup, "DuplexCK")->setChecked(row.duplex);
            click(setup, "OKBB");
            EXPECT_EQ(setup.result(), QDialog::Accepted);
            EXPECT_EQ(w.FilePrinter1->FirstPage, row.first);
            EXPECT_EQ(w.FilePrinter1->LastPage, row.last);
            EXPECT_EQ(w.FilePrinter1->PageSelection, row.selection);
            EXPECT_EQ(w.FilePrinter1->GetCopies(), row.playerCopies);
        });
        // Checked after the preview has closed, these are the settings that OK wrote into the
        // report.
        EXPECT_EQ(rs.SystemPrinter.Copies, row.reportCopies);
        EXPECT_EQ(rs.SystemPrinter.Collate, row.reportCollate);
        EXPECT_EQ(rs.SystemPrinter.Duplex, row.reportDuplex);
    }
}

TEST_F(SetupFormTest, OnlyANewPrinterOrPaperAsksForANewRun)
{
    const struct {
        const char* what;
        // Cancelling or choosing the same printer and paper asks for no new run. A4 asks for one
        // unless NoRegenerate is set, and another printer asks for one and renames the label.
        std::function<std::optional<PrinterSetupChoice>()> choice;
        bool noRegenerate;
        bool regenerate;
        const char* label;
    } rows[] = {
        {"cancelled", [] { return std::optional<PrinterSetupChoice>(); }, false, false, "Laser on LPT1:"},
        {"same", [] { return std::optional(laserWith(DMPAPER_LETTER)); }, false, false, "Laser on LPT1:"},
        {"A4", [] { return std::optional(laserWith(DMPAPER_A4)); }, false, true, "Laser on LPT1:"},
        {"A4 kept", [] { return std::optional(laserWith(DMPAPER_A4)); }, true, false, "Laser on LPT1:"},
        {"other printer", [] { return std::optional(PrinterSetupChoice{"Ink", "USB1:", TDevMode{}}); }, false,
         true, "Ink on USB1:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh device for each row keeps an earlier row's chosen printer or paper from carrying
        // over.
        ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
        answerSetupWith(row.choice());
        TfqorRelSetupForm setup(nullptr, rs);
        setup.NoRegenerate = row.noRegenerate;
        setup.show();
        click(setup, "SetupBB");
        EXPECT_EQ(setup.RegenerateNeeded, row.regenerate);
        EXPECT_EQ(text(setup, "PrinterLabel"), row.label);
        // The report's destination is left as it was until a new run is really made.
        EXPECT_EQ(rs.DefaultDest, rdPreview);
    }
}

TEST_F(SetupFormTest, ANewPaperPrintsTheReportAfreshOnceAndChangesNothingOfThePreviewingRun)
{
    // Runs with both a temporary-file stream and a memory stream.
    for (const TStreamMode mode : {smTempFile, smMemory}) {
        SCOPED_TRACE(mode);
        fake->jobs.clear();
        rs.SystemFiler.StreamMode = mode;
        // With the name cleared, the preview's run makes a stream name of its own, which is kept
        // to compare after the fresh print.
        rs.SystemFiler.FileName.clear();
        std::string previewStream;
        preview([&](TfqorRelPreviewForm& w) {
            previewStream = w.FilePrinter1->FileName;
            answerSetupWith(laserWith(DMPAPER_A4));
            ModalAnswerer answer;
            answer.expect("fqorRelSetupForm", [&](QWidget* setup) {
                click(*setup, "SetupBB");
                click(*setup, "OKBB");
            });
            // The print button's handler is called directly, and the setup window it opens is
            // answered with a new paper and then OK.
            w.SBPrintClick();
            EXPECT_EQ(answer.seen(), QStringList{"fqorRelSetupForm"});
            // One run to the printer, on A4 (8.27 x 11.69 in); the preview did not print its Letter pages.
            ASSERT_EQ(fake->jobs.size(), 1u);
            EXPECT_EQ(fake->jobs[0]->pageSettings.front().dmPaperSize, DMPAPER_A4);
            EXPECT_EQ(boxRows(), (std::vector<std::vector<int>>{{Dpi, 2 * Dpi, 3 * Dpi}}));
            EXPECT_EQ(rs.DefaultDest, rdPreview);
            EXPECT_EQ(rs.ReportDest, rdPreview);
            EXPECT_FALSE(rs.Aborted);

            // The preview still plays its own stream: printed again, it prints its Letter pages.
            answerSetupWith(std::nullopt);
            answer.click("fqorRelSetupForm", "OKBB");
            w.SBPrintClick();
            ASSERT_EQ(fake->jobs.size(), 2u);
            EXPECT_EQ(fake->jobs[1]->pageSettings.front().dmPaperSize, DMPAPER_LETTER);
            EXPECT_EQ(boxRows()[1], (std::vector<int>{Dpi, 2 * Dpi, 3 * Dpi}));
        });
        // Neither run may leave a temporary file behind.
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(", ").toStdString();
        if (mode == smTempFile) {
            // After the fresh run, the report's file name is the preview's stream name again.
            EXPECT_EQ(rs.SystemFiler.FileName, previewStream);
        }
    }
}

// A printer whose port is a long device address: both print windows show its line within their
// fixed label, its middle left out, and the label's hint holds it whole.
TEST_F(SetupFormTest, ALongPrinterLineFitsItsLabelAndReadsWholeInItsHint)
{
    // A port long enough that the whole line cannot fit in the fixed-width label.
    const std::string port = "ipp://impressora-da-recepcao.tirn.example:631/printers/recepcao-segundo-andar";
    fake->add("Recepcao", "CUPS", {port}).dpi = Dpi;
    ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
    ASSERT_TRUE(GetReportDevice().SelectPrinter("Recepcao", true));
    const QString whole = QString::fromStdString("Recepcao on " + port);
    TfqorRelSetupForm inHouse(nullptr, rs);
    // The stock setup window is checked against the same rules as the in-house one.
    TReportSetupForm stock;
    stock.ReportSystem = &rs;
    for (QDialog* window : std::initializer_list<QDialog*>{&inHouse, &stock}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        auto* label = child<QLabel>(*window, "PrinterLabel");
        // The shortened text must fit the label's width in its own font, yet keep the line's start
        // and end.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
        EXPECT_TRUE(label->text().startsWith("Recepcao on ipp://")) << label->text().toStdString();
        EXPECT_TRUE(label->text().endsWith("andar")) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), whole);
        // Each window is hidden before the next one is shown.
        window->hide();
    }
}

TEST_F(SetupFormTest, TheArrowsStepTheCopiesNeverBelowOne)
{
    fromPreview([&](TfqorRelSetupForm& setup, TfqorRelPreviewForm&) {
        QWidget* arrows = child(setup, "UpDown1");
        // The clicks land two pixels below the top edge for up and three above the bottom edge for
        // down.
        const QPoint up(arrows->width() / 2, 2), down(arrows->width() / 2, arrows->height() - 3);
        const struct {
            const char* start;
            QPoint at;
            const char* result;
        } rows[] = {{"1", up, "2"}, {"9", up, "10"}, {"2", down, "1"}, {"1", down, "1"}, {"abc", up, "2"}};
        for (const auto& row : rows) {
            child<QLineEdit>(setup, "CopiesED")->setText(row.start);
            QTest::mouseClick(arrows, Qt::LeftButton, {}, row.at);
            EXPECT_EQ(text(setup, "CopiesED"), row.result) << row.start;
        }
    });
}

// The print window's "Cópias" is the count the job carries, also when another printer, with a
// count of its own in its settings, was chosen through "Impressora" before OK.
TEST_F(SetupFormTest, ItsCopiesReachTheJobOnThePrinterChosenThroughIt)
{
    // A printer that can make 99 copies gets one job carrying both copies. A printer limited to
    // one copy makes one per job, so the report is sent twice.
    const struct {
        int maxCopies; // of the printer chosen
        std::size_t jobs;
    } rows[] = {{99, 1}, {1, 2}}; // it makes the copies; it makes one, so the report is sent twice
    for (const auto& row : rows) {
        SCOPED_TRACE(row.maxCopies);
        report::testing::FakePrinter& ink = fake->printers.back();
        ink.capabilities.maxCopies = row.maxCopies;
        // The chosen printer's own copy count of 5 must not replace the 2 typed in the window.
        ink.settings->dmCopies = 5;
        fake->jobs.clear();
        ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
        rs.SystemPrinter.Copies = 1;
        preview([&](TfqorRelPreviewForm& w) {
            ModalAnswerer answer;
            answer.expect("fqorRelSetupForm", [&](QWidget* setup) {
                child<QLineEdit>(*setup, "CopiesED")->setText("2");
                // The printer window is modal too: it is answered once this answer has returned.
                QTimer::singleShot(0, setup, [setup] {
                    click(*setup, "SetupBB");
                    EXPECT_EQ(text(*setup, "PrinterLabel"), "Ink on USB1:");
                    EXPECT_EQ(text(*setup, "CopiesED"), "2");
                    click(*setup, "OKBB");
                });
            });
            // The printer window that SetupBB opens is answered by choosing "Ink".
            answer.expect("PrinterSetupForm", [](QWidget* printers) { report::testing::ChoosePrinter(*printers, "Ink"); });
            QTest::mouseClick(child(w, "SBPrint"), Qt::LeftButton);
            EXPECT_EQ(answer.seen().join(" ").toStdString(), "fqorRelSetupForm PrinterSetupForm");
        });
        ASSERT_EQ(fake->jobs.size(), row.jobs);
        for (const auto& job : fake->jobs)
            EXPECT_EQ(job->printer.device, "Ink");
        // Either way, two copies in all arrive, and the report keeps 2 as its count.
        EXPECT_EQ(arrivedCopies(), 2);
        EXPECT_EQ(rs.SystemPrinter.Copies, 2);
    }
}
