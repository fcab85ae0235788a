// Shows each stock report window as a user meets it, checks its layout and saves its picture for a look.
#include "report/windows/ReportSetupForm.h"

#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePrint.h"
#include "report/stream/ReportFiler.h"
#include "report/tests/FakePrinterBackend.h"

#include "LayoutCheck.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using testsupport::ModalAnswerer;

namespace {

// Checks the window's layout under `name`, which tells apart the moments of the walk-through below
// that show the same window.
void snapshot(QWidget* window, const QString& name)
{
    testsupport::expectSoundLayout(*window, name);
}

// The fixture installs a fake print system with one printer and gives the report a page handler
// that draws a receipt header, twenty numbered lines and a frame on each page.
class StockReportWindowsGallery : public ::testing::Test {
protected:
    StockReportWindowsGallery()
    {
        fake->add("LaserJet 4", "HP LaserJet 4", {"LPT1:"});
        ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
        // With the setup allowance excluded, a run goes straight to generation; the test restores
        // the allowances when it wants the setup window shown.
        rs.SystemSetups.exclude(ssAllowSetup);
        // Returning `page < 3` asks for another page while fewer than three exist: pages 1 and 2
        // return true and page 3 returns false, so every run makes three pages.
        rs.OnPrintPage = [this](TReportComponent& sender, std::int32_t& page) {
            auto& r = static_cast<TBaseReport&>(sender);
            r.SetFont("Arial", 18);
            r.SetBold(true);
            r.SetYPos(1.2);
            r.PrintCenter("Delivery receipt", r.GetPageWidth() / 2);
            r.SetBold(false);
            r.SetFont("Arial", 11);
            for (int line = 0; line < 20; ++line) {
                r.SetYPos(1.8 + line * 0.3);
                r.PrintLeft("Line " + std::to_string(line + 1) + " of page " + std::to_string(page), 1);
            }
            r.Rectangle(0.9, 1.6, 7.6, 8.0);
            // The hook lets a test look at the shown windows while a page is being generated.
            if (onPage)
                onPage(page);
            return page < 3;
        };
    }

    std::shared_ptr<FakePrintSystem> fake = std::make_shared<FakePrintSystem>();
    TReportSystem rs;
    std::function<void(int)> onPage;
};

} // namespace

TEST_F(StockReportWindowsGallery, EveryWindow)
{
    // The setup of a run.
    rs.SystemSetups = TSystemSetups::fromBits(511);
    rs.SystemPrinter.Copies = 2;
    // One answerer serves every run below; each `expect` sets how the next window of that name is
    // handled.
    ModalAnswerer answer;
    answer.expect("ReportSetupForm", [](QWidget* w) {
        snapshot(w, "report-setup");
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    rs.Execute();

    // The status window while the report is generated for the printer.
    rs.SystemSetups.exclude(ssAllowSetup);
    rs.DefaultDest = rdPrinter;
    rs.SystemOptions.include(soUseFiler);
    bool statusShown = false;
    // Page 2 is generated while the status window is shown, so the snapshot catches it mid-run.
    onPage = [&statusShown](int page) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (page == 2 && w->objectName() == "ReportStatusForm" && w->isVisible()) {
                statusShown = true;
                snapshot(w, "report-status");
            }
    };
    rs.Execute();
    // Cleared so the later preview runs do not look for a status window.
    onPage = nullptr;
    EXPECT_TRUE(statusShown) << "no status window while the second page was generated";

    // The preview, and the page-range setup of a print from it.
    rs.DefaultDest = rdPreview;
    answer.expect("ReportPreviewForm", [](QWidget* w) {
        snapshot(w, "report-preview");
        ModalAnswerer::clickChild(w, "SBZoomPage");
        snapshot(w, "report-preview-whole-page");
        // The setup opened by the preview's print button runs its own modal loop inside the
        // preview's answer, so it needs an answerer of its own.
        ModalAnswerer setup;
        setup.expect("ReportSetupForm", [](QWidget* s) {
            s->findChild<QRadioButton*>("PagesRB")->setChecked(true);
            snapshot(s, "report-setup-from-preview");
            ModalAnswerer::clickChild(s, "CancelBB");
        });
        // The setup's own event loop polls `setup`; once it is closed nothing polls again here.
        ModalAnswerer::clickChild(w, "SBPrint");
        ModalAnswerer::clickChild(w, "SBDone");
    });
    rs.Execute();

    // Rulers, a margin and a shadow around the page.
    rs.SystemPreview.RulerType = rtBothCm;
    rs.SystemPreview.MarginPercent = 5;
    rs.SystemPreview.SetShadowDepth(4);
    answer.expect("ReportPreviewForm", [](QWidget* w) {
        snapshot(w, "report-preview-rulers");
        ModalAnswerer::clickChild(w, "SBDone");
    });
    rs.Execute();

    // Without printers.
    fake->printers.clear();
    // The device is reset after the printers are cleared so the backend reads the empty list; the
    // allowances are restored because the status step excluded the setup.
    ResetReportDevice(std::make_unique<FakePrinterBackend>(fake));
    rs.SystemSetups = TSystemSetups::fromBits(511);
    answer.expect("ReportSetupForm", [](QWidget* w) {
        snapshot(w, "report-setup-no-printers");
        ModalAnswerer::clickChild(w, "CancelBB");
    });
    rs.Execute();
}
