// Shows the in-house preview and print windows as a user meets them, checks their layout and saves their pictures for a look.
#include "report/windows/qorRelPreviewForm.h"
#include "report/windows/qorRelSetupForm.h"

#include "InHouseRun.h"

#include "report/windows/PreviewScrollBox.h"

#include "ChildWidget.h"
#include "LayoutCheck.h"
#include "ModalAnswerer.h"

#include <QRadioButton>
#include <QTest>
#include <cmath>

using namespace report;
using testsupport::ModalAnswerer;

namespace {

// Adds nothing to InHouseRun: the receipt report, the scripted printer and the preview hook all
// come from it.
class InHouseWindowsGallery : public report::testing::InHouseRun {};

void clickRadio(QWidget* window, const char* name)
{
    // Checks the button directly, so the window reacts to the choice as it would to a user's,
    // between two layout pictures.
    window->findChild<QRadioButton*>(name)->setChecked(true);
}

} // namespace

TEST_F(InHouseWindowsGallery, ThePreviewAndItsPrintWindow)
{
    rs.Tag = 16;
    rs.SystemPrinter.Copies = 2;
    preview([&](TfqorRelPreviewForm& w) {
        testsupport::expectSoundLayout(w, "inhouse-preview");
        // Whole-page zoom, then the next page, so the second picture shows a changed page and
        // zoom.
        w.SBZoomPageClick();
        w.SBNextPageClick();
        testsupport::expectSoundLayout(w, "inhouse-preview-whole-page");

        // The print window opens modally inside SBPrintClick, so its checks are queued first and
        // run while it is up; cancelling it lets SBPrintClick return.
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
        // Zero pending means the print window did appear and was answered.
        EXPECT_EQ(answer.pending(), 0);
    });
}

TEST_F(InHouseWindowsGallery, TheReceiptsPreviewWithoutExport)
{
    rs.Tag = 1;
    preview([&](TfqorRelPreviewForm& w) { testsupport::expectSoundLayout(w, "inhouse-preview-receipt"); });
}

// The page is drawn at the screen's device pixels and shown one for one, so at scale 2 its text is
// as sharp as the toolbar's; its size on the screen is what the zoom says in the screen's pixels.
TEST_F(InHouseWindowsGallery, ThePageIsAsSharpAsTheRestOfTheWindow)
{
    rs.Tag = 1;
    preview([&](TfqorRelPreviewForm& w) {
        testsupport::expectSoundLayout(w, "inhouse-preview-page");
        auto* box = testsupport::child<TPreviewScrollBox>(w, "ScrollBox1");
        const qreal ratio = w.devicePixelRatio();
        const QImage& page = box->Page();
        // The page is 8.5 inches wide; at 96 logical dpi and zoom 100 this is 816, plus the left
        // ruler. At device ratio 2 the drawn image is twice that wide.
        const int width = static_cast<int>(std::lround(box->logicalDpiX() * 8.5 * w.FilePreview1->GetZoomFactor() / 100))
                          + w.FilePreview1->RulerLeft();
        EXPECT_EQ(box->PageImage()->width(), width);
        EXPECT_EQ(page.width(), std::lround(width * ratio));
        EXPECT_EQ(page.devicePixelRatio(), ratio);
        QImage shown = box->PageImage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage drawn = page.convertToFormat(QImage::Format_RGB32);
        // Both images are set to ratio 1 so that they are compared as plain pixel grids.
        shown.setDevicePixelRatio(1);
        drawn.setDevicePixelRatio(1);
        EXPECT_TRUE(shown == drawn) << "the page on the screen is not its device pixels one for one";
    });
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
    // The backend is rebuilt over an empty printer list, so the second window opens with no
    // printers to offer.
    fake->printers.clear();
    ResetReportDevice(std::make_unique<report::testing::FakePrinterBackend>(fake));
    TfqorRelSetupForm setup(nullptr, rs);
    setup.show();
    testsupport::expectSoundLayout(setup, "inhouse-setup-no-printers");
}
