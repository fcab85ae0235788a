// Shows the in-house preview and print windows as a user meets them, checks their layout and saves their pictures for a look.
#include "report/windows/qorRelPreviewForm.h"
#include "report/windows/qorRelSetupForm.h"

#include "InHouseRun.h"

#include "LayoutCheck.h"
#include "ModalAnswerer.h"

#include <QRadioButton>
#include <QTest>

using namespace report;
using testsupport::ModalAnswerer;

namespace {

class InHouseWindowsGallery : public report::testing::InHouseRun {};

void clickRadio(QWidget* window, const char* name)
{
    window->findChild<QRadioButton*>(name)->setChecked(true);
}

} // namespace

TEST_F(InHouseWindowsGallery, ThePreviewAndItsPrintWindow)
{
    rs.Tag = 16;
    rs.SystemPrinter.Copies = 2;
    preview([&](TfqorRelPreviewForm& w) {
        testsupport::expectSoundLayout(w, "inhouse-preview");
        w.SBZoomPageClick();
        w.SBNextPageClick();
        testsupport::expectSoundLayout(w, "inhouse-preview-whole-page");

        ModalAnswerer answer;
        answer.expect("fqorRelSetupForm", [](QWidget* s) {
            testsupport::expectSoundLayout(*s, "inhouse-setup-from-preview");
            clickRadio(s, "PagesRB");
            testsupport::expectSoundLayout(*s, "inhouse-setup-pages");
            clickRadio(s, "SelectionRB");
            testsupport::expectSoundLayout(*s, "inhouse-setup-selection");
            ModalAnswerer::clickChild(s, "CancelBB");
        });
        w.SBPrintClick();
        EXPECT_EQ(answer.pending(), 0);
    });
}

TEST_F(InHouseWindowsGallery, TheReceiptsPreviewWithoutExport)
{
    rs.Tag = 1;
    preview([&](TfqorRelPreviewForm& w) { testsupport::expectSoundLayout(w, "inhouse-preview-receipt"); });
}

TEST_F(InHouseWindowsGallery, ThePrintWindowAsADestinationWindow)
{
    rs.SystemSetups = TSystemSetups::fromBits(511);
    rs.DefaultDest = rdFile;
    {
        TfqorRelSetupForm setup(nullptr, rs);
        setup.show();
        testsupport::expectSoundLayout(setup, "inhouse-setup-destination");
    }
    fake->printers.clear();
    ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
    TfqorRelSetupForm setup(nullptr, rs);
    setup.show();
    testsupport::expectSoundLayout(setup, "inhouse-setup-no-printers");
}
