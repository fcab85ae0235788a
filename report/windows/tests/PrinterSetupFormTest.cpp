// Tests of the printer setup window, run by the printer device's setup dialog and answered like a user.
#include "report/windows/PrinterSetupForm.h"

#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"

#include "LayoutCheck.h"
#include "ChildWidget.h"
#include "ModalAnswerer.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrinter;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using testsupport::ModalAnswerer;
using testsupport::child;

namespace {

QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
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
        jet.capabilities.maxCopies = 9;
        jet.settings->dmPaperSize = DMPAPER_A4;
        jet.settings->dmDefaultSource = 1;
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
        EXPECT_EQ(child<QSpinBox>(w, "CopiesED")->maximum(), 99);
        // Across the middle of the screen's free area and a third of the way down, with its frame.
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        EXPECT_EQ(frame.topLeft(), area.topLeft() + QPoint((area.width() - frame.width()) / 2,
                                                           (area.height() - frame.height()) / 3));
        testsupport::expectSoundLayout(*w, "printer-setup");

        // Another printer brings its own papers, sources, copy limit and settings.
        printer->setCurrentIndex(1);
        EXPECT_EQ(child<QLabel>(w, "WhereLabel")->text(), "USB001");
        auto* paper = child<QComboBox>(w, "PaperCB");
        auto* source = child<QComboBox>(w, "SourceCB");
        EXPECT_EQ(itemsOf(paper), (QStringList{"A4", "Legal"}));
        EXPECT_EQ(paper->currentText(), "A4");
        EXPECT_EQ(itemsOf(source), (QStringList{"Upper tray", "Manual feed"}));
        EXPECT_TRUE(child<QRadioButton>(w, "PortraitRB")->isChecked());
        auto* copies = child<QSpinBox>(w, "CopiesED");
        EXPECT_EQ(copies->maximum(), 9);
        paper->setCurrentIndex(1);
        source->setCurrentIndex(1);
        child<QRadioButton>(w, "LandscapeRB")->click();
        copies->setValue(3);
        ModalAnswerer::clickChild(w, "OKBtn");
    });
    EXPECT_TRUE(device.PrinterSetupDialog());
    EXPECT_EQ(answer.seen(), QStringList{"PrinterSetupForm"});
    EXPECT_EQ(device.GetDeviceIndex(), 1);
    ASSERT_NE(device.GetDevMode(), nullptr);
    EXPECT_EQ(device.GetDevMode()->dmPaperSize, 5);
    EXPECT_EQ(device.GetDevMode()->dmDefaultSource, 4);
    EXPECT_EQ(device.GetDevMode()->dmCopies, 3);
    EXPECT_EQ(device.GetOrientation(), 1);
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
