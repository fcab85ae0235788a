// Tests of the printer setup window, run by the printer device's setup dialog and answered like a user.
#include "report/windows/PrinterSetupForm.h"

#include "report/engine/ReportSystem.h"
#include "report/device/PdfPrinter.h"
#include "report/device/PrintDevice.h"
#include "report/device/SystemPrinters.h"
#include "report/tests/FakePrinterBackend.h"

#include "ShownTexts.h"

#include "LayoutCheck.h"
#include "ChildWidget.h"
#include "ModalAnswerer.h"
#include "TestWait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrinter;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using testsupport::ModalAnswerer;
using testsupport::child;
using namespace std::chrono_literals;

namespace {

QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

std::string sizeText(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The window's size as the window system shows it, as a picture of it from the screen measures
// it: a window manager may answer a change of size late, or refuse it.
QSize shownSize(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).deviceIndependentSize().toSize();
}

// The size of the window opened on the printer line: the size that fits that printer's lists.
QSize sizeOpenedOn(TPrintDevice& device, int line)
{
    device.SetDeviceIndex(line);
    TPrinterSetupForm form(device);
    form.show();
    return form.size();
}

// Two printers of their own papers, sources and copy limits; the windows install themselves.
class PrinterSetupFormTest : public ::testing::Test {
protected:
    PrinterSetupFormTest()
    {
        system->add("LaserJet 4", "HP LaserJet 4", {"LPT1:"});
        FakePrinter& jet = system->add("Office Jet", "HP DeskJet", {"USB001"});
        jet.capabilities.papers = {{"A4", DMPAPER_A4}, {"Legal", 5}};
        jet.capabilities.bins = {{"Upper tray", 1}, {"Manual feed", 4}};
        jet.settings->dmPaperSize = DMPAPER_A4;
        jet.settings->dmDefaultSource = 1;
        // A count of its own, not marked as set.
        jet.settings->dmCopies = 2;
        jet.settings->dmFields &= ~DM_COPIES;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
};

} // namespace

TEST_F(PrinterSetupFormTest, ShowsTheCurrentPrinterAndAdoptsAnotherWithItsOwnLists)
{
    TPrintDevice& device = GetReportDevice();
    device.SetOrientation(poLandScape);
    ModalAnswerer answer;
    answer.expect("PrinterSetupForm", [](QWidget* w) {
        auto* printer = child<QComboBox>(w, "PrinterCB");
        EXPECT_EQ(itemsOf(printer), (QStringList{"LaserJet 4 on LPT1:", "Office Jet on USB001"}));
        EXPECT_EQ(printer->currentIndex(), 0);
        EXPECT_EQ(child<QLabel>(w, "TypeLabel")->text(), "HP LaserJet 4");
        EXPECT_EQ(child<QLabel>(w, "WhereLabel")->text(), "LPT1:");
        EXPECT_EQ(itemsOf(child<QComboBox>(w, "PaperCB")), (QStringList{"Letter", "A4"}));
        EXPECT_EQ(child<QComboBox>(w, "PaperCB")->currentText(), "Letter");
        EXPECT_TRUE(child<QRadioButton>(w, "LandscapeRB")->isChecked());
        // Across the middle of the screen's free area and a third of the way down, with its frame.
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        EXPECT_EQ(frame.topLeft(), area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                                           (area.height() - frame.height()) / 3));
        testsupport::expectSoundLayout(*w, "printer-setup");

        // Another printer brings its own papers, sources and settings.
        printer->setCurrentIndex(1);
        EXPECT_EQ(child<QLabel>(w, "WhereLabel")->text(), "USB001");
        auto* paper = child<QComboBox>(w, "PaperCB");
        auto* source = child<QComboBox>(w, "SourceCB");
        EXPECT_EQ(itemsOf(paper), (QStringList{"A4", "Legal"}));
        EXPECT_EQ(paper->currentText(), "A4");
        EXPECT_EQ(itemsOf(source), (QStringList{"Upper tray", "Manual feed"}));
        EXPECT_TRUE(child<QRadioButton>(w, "PortraitRB")->isChecked());
        paper->setCurrentIndex(1);
        source->setCurrentIndex(1);
        child<QRadioButton>(w, "LandscapeRB")->click();
        ModalAnswerer::clickChild(w, "OKBtn");
    });
    EXPECT_TRUE(device.PrinterSetupDialog());
    EXPECT_EQ(answer.seen(), QStringList{"PrinterSetupForm"});
    EXPECT_EQ(device.GetDeviceIndex(), 1);
    ASSERT_NE(device.GetDevMode(), nullptr);
    EXPECT_EQ(device.GetDevMode()->dmPaperSize, 5);
    EXPECT_EQ(device.GetDevMode()->dmDefaultSource, 4);
    EXPECT_EQ(device.GetOrientation(), 1);
}

// The window has no count of copies (the print window's is the one a run prints), so the copies
// in the settings are the chosen printer's own, however the window was left.
TEST_F(PrinterSetupFormTest, TheCopiesStayWhatThePrintersSettingsHave)
{
    const struct {
        const char* what;
        int line;
        int copiesBefore; // set on the current printer before the window opens
        int copies;
        bool copiesMarked;
    } rows[] = {
        {"the same printer", 0, 4, 4, true},
        {"another printer", 1, 4, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        TPrintDevice& device = GetReportDevice();
        device.SetCopies(row.copiesBefore);
        ModalAnswerer answer;
        answer.expect("PrinterSetupForm", [&](QWidget* w) {
            child<QComboBox>(w, "PrinterCB")->setCurrentIndex(row.line);
            child<QRadioButton>(w, "LandscapeRB")->click();
            ModalAnswerer::clickChild(w, "OKBtn");
        });
        ASSERT_TRUE(device.PrinterSetupDialog());
        EXPECT_EQ(device.GetDeviceIndex(), row.line);
        ASSERT_NE(device.GetDevMode(), nullptr);
        EXPECT_EQ(device.GetDevMode()->dmCopies, row.copies);
        EXPECT_EQ((device.GetDevMode()->dmFields & DM_COPIES) != 0, row.copiesMarked);
    }
}

// Every text a user reads, in Portuguese as the desktop's own print setup shows it here; nothing
// else is shown, and there is no box for copies.
TEST_F(PrinterSetupFormTest, ShowsItsTextsInPortugueseAndNoCopies)
{
    const QMap<QString, QString> expected{
        {"PrinterSetupForm", QString::fromUtf8("Configurar impressão")},
        {"PrinterGB", "Impressora"},
        {"NameCaption", "&Nome:"},
        {"TypeCaption", "Tipo:"},
        {"TypeLabel", "HP LaserJet 4"},
        {"WhereCaption", "Onde:"},
        {"WhereLabel", "LPT1:"},
        {"PaperGB", "Papel"},
        {"SizeCaption", "Ta&manho:"},
        {"SourceCaption", "&Origem:"},
        {"OrientationGB", QString::fromUtf8("Orientação")},
        {"PortraitRB", "&Retrato"},
        {"LandscapeRB", "&Paisagem"},
        {"OKBtn", "OK"},
        {"CancelBtn", "Cancelar"},
    };
    TPrinterSetupForm form(GetReportDevice());
    form.show();
    const QMap<QString, QString> shown = report::testing::ShownTexts(form);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(shown.value(it.key(), "(not shown)").toStdString(), it.value().toStdString()) << it.key().toStdString();
    for (auto it = shown.begin(); it != shown.end(); ++it)
        EXPECT_TRUE(expected.contains(it.key())) << "also shown: " << it.key().toStdString() << " \""
                                                 << it.value().toStdString() << "\"";
    EXPECT_TRUE(form.findChildren<QSpinBox*>().isEmpty());
    EXPECT_EQ(form.findChild<QWidget*>("CopiesED"), nullptr);
    EXPECT_EQ(form.findChild<QWidget*>("CopiesGB"), nullptr);
}

// Each accelerator belongs to one control, and pressing it reaches that control.
TEST_F(PrinterSetupFormTest, EachAcceleratorReachesItsOwnControl)
{
    TPrinterSetupForm form(GetReportDevice());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QMap<QString, QStringList> keys = report::testing::Accelerators(form);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is shared by "
                                        << it.value().join(", ").toStdString();
    const struct {
        Qt::Key key;
        const char* focused;
    } presses[] = {{Qt::Key_N, "PrinterCB"}, {Qt::Key_M, "PaperCB"}, {Qt::Key_O, "SourceCB"},
                   {Qt::Key_P, "LandscapeRB"}, {Qt::Key_R, "PortraitRB"}};
    EXPECT_EQ(static_cast<std::size_t>(keys.size()), std::size(presses));
    for (const auto& press : presses) {
        QTest::keyClick(&form, press.key, Qt::AltModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), press.focused);
    }
}

TEST_F(PrinterSetupFormTest, CancelKeepsThePrinterAndItsSettings)
{
    TPrintDevice& device = GetReportDevice();
    ModalAnswerer answer;
    answer.expect("PrinterSetupForm", [](QWidget* w) {
        child<QComboBox>(w, "PrinterCB")->setCurrentIndex(1);
        child<QRadioButton>(w, "LandscapeRB")->click();
        ModalAnswerer::clickChild(w, "CancelBtn");
    });
    EXPECT_FALSE(device.PrinterSetupDialog());
    EXPECT_EQ(answer.seen(), QStringList{"PrinterSetupForm"});
    EXPECT_EQ(device.GetDeviceIndex(), 0);
    EXPECT_EQ(device.GetOrientation(), 0);
}

// The paper and source boxes follow the lists of the printer chosen, so that every entry shows
// whole whichever printer the window opened on: a label printer whose driver lists Letter alone
// and no sources, an office printer whose driver names its sources at length, and the PDF printer
// beside them as the system's printers are combined.
TEST(PrinterSetupFormLayoutTest, EveryEntryShowsWholeAfterEachChangeOfPrinter)
{
    auto system = std::make_shared<FakePrintSystem>();
    FakePrinter& labels = system->add("Etiquetas", "Zebra ZD220", {"USB002"});
    labels.capabilities.papers = {{"Carta", DMPAPER_LETTER}};
    labels.capabilities.bins = {};
    FakePrinter& office = system->add("Escritório", "Kyocera ECOSYS", {"USB003"});
    office.capabilities.papers = {{"A4", DMPAPER_A4}, {"Carta", DMPAPER_LETTER}};
    office.capabilities.bins = {{"Seleção automática", DMBIN_AUTO},
                                {"Gaveta do papel timbrado", 257},
                                {"Alimentação manual", 4}};
    std::vector<std::unique_ptr<PrinterBackend>> backends;
    backends.push_back(std::make_unique<FakePrinterBackend>(system));
    backends.push_back(std::make_unique<PdfPrinter>());
    TPrintDevice& device = ResetReportDevice(std::make_unique<CombinedPrinters>(std::move(backends)));
    enum Line { LabelPrinter, OfficePrinter, Pdf };
    const struct {
        const char* move;
        Line opensOn;
        Line chosen;
        const char* box; // holds, among the chosen printer's entries,
        const char* entry;
    } moves[] = {
        {"no-sources-to-long-sources", LabelPrinter, OfficePrinter, "SourceCB", "Gaveta do papel timbrado"},
        {"long-sources-to-no-sources", OfficePrinter, LabelPrinter, "PaperCB", "Carta"},
        {"one-paper-to-pdf", LabelPrinter, Pdf, "PaperCB", "Personalizado"},
        {"pdf-to-one-paper", Pdf, LabelPrinter, "PaperCB", "Carta"},
    };
    ASSERT_EQ(device.GetPrinters().size(), 3u);
    for (const auto& move : moves) {
        SCOPED_TRACE(move.move);
        const QSize fitting = sizeOpenedOn(device, move.chosen);
        device.SetDeviceIndex(move.opensOn);
        TPrinterSetupForm form(device);
        form.show();
        testsupport::expectSoundLayout(form, QStringLiteral("printer-setup.%1.opened").arg(move.move));
        child<QComboBox>(form, "PrinterCB")->setCurrentIndex(move.chosen);
        EXPECT_TRUE(itemsOf(child<QComboBox>(form, move.box)).contains(move.entry));
        testsupport::expectSoundLayout(form, QStringLiteral("printer-setup.%1.chosen").arg(move.move));
        // Laid out, the window asks the window system for its new size, which shows it so in its
        // own time.
        testsupport::waitUntil([&] { return shownSize(form) == form.size(); }, 5s);
        EXPECT_EQ(sizeText(shownSize(form)), sizeText(fitting)) << "shown, and as opened on the printer";
    }
}
