// The stock handlers: the four stages of the setup, status and preview windows, installed when loaded.
#include "StockReportWindows.h"

#include "PrinterSetupForm.h"
#include "ReportPreviewForm.h"
#include "ReportSetupForm.h"
#include "ReportStatusForm.h"
#include "report/engine/ReportSystem.h"
#include "report/stream/FilePreview.h"

#include <QCoreApplication>
#include <QPointer>

namespace report {

namespace {

// The window lives in `form` between calls, from stage omCreate to omFree. The show stage acts
// only when `form` holds a TReportSetupForm, and any other stage, omWait included, does nothing
// here.
void setupHandler(TReportSystem& system, TOverrideMode mode, TOverrideForm& form)
{
    if (mode == omCreate) {
        auto setup = std::make_unique<TReportSetupForm>();
        setup->setWindowTitle(QString::fromStdString(system.TitleSetup));
        setup->ReportSystem = &system;
        form = std::move(setup);
    } else if (auto* setup = dynamic_cast<TReportSetupForm*>(form.get()); setup && mode == omShow) {
        // The same window also serves as the page-range dialog from the preview, so each run
        // resets it to the destination variant before showing it.
        setup->FromPreview = false;
        // Any end but Accepted aborts the run: Cancel, Escape or the close button.
        system.Aborted = setup->exec() != QDialog::Accepted;
    } else if (mode == omFree) {
        form.reset();
    }
}

// Create and free are handled before the cast, so freeing does not depend on what type `form`
// holds.
void statusHandler(TReportSystem& system, TOverrideMode mode, TOverrideForm& form)
{
    if (mode == omCreate) {
        auto status = std::make_unique<TReportStatusForm>();
        status->setWindowTitle(QString::fromStdString(system.TitleStatus));
        status->ReportSystem = &system;
        form = std::move(status);
        return;
    }
    if (mode == omFree) {
        form.reset();
        return;
    }
    auto* status = dynamic_cast<TReportStatusForm*>(form.get());
    if (status == nullptr)
        return;
    if (mode == omShow) {
        if (system.CurrentReport != nullptr)
            system.CurrentReport->StatusLabel = &status->Status();
        status->SetButtonKind(TReportStatusForm::bkCancel);
        status->show();
    } else if (mode == omWait && system.SystemOptions.contains(soWaitForOK)) {
        status->SetButtonKind(TReportStatusForm::bkOK);
        // Done is cleared first, so an OK clicked in an earlier run cannot end this wait at once.
        status->Done = false;
        WaitForWindow(*status, status->Done);
    }
}

// wsNormal breaks out to the shared return and gets no state flag.
Qt::WindowStates windowState(TWindowState state)
{
    switch (state) {
    case wsMinimized: return Qt::WindowMinimized;
    case wsMaximized: return Qt::WindowMaximized;
    case wsNormal: break;
    }
    return Qt::WindowNoState;
}

void previewHandler(TReportSystem& system, TOverrideMode mode, TOverrideForm& form)
{
    if (mode == omCreate) {
        auto preview = std::make_unique<TReportPreviewForm>();
        preview->ReportSystem = &system;
        preview->setWindowTitle(QString::fromStdString(system.TitlePreview));
        preview->resize(system.SystemPreview.FormWidth, system.SystemPreview.FormHeight);
        preview->setWindowState(windowState(system.SystemPreview.FormState));
        form = std::move(preview);
        return;
    }
    if (mode == omFree) {
        form.reset();
        return;
    }
    auto* preview = dynamic_cast<TReportPreviewForm*>(form.get());
    if (preview == nullptr)
        return;
    // Show and wait both read soPreviewModal, so they agree as long as the options do not change
    // between the two stages.
    const bool modal = system.SystemOptions.contains(soPreviewModal);
    if (mode == omShow) {
        // The player and preview get their stream and settings before the window appears.
        system.SetUpPreview(preview->FilePrinter1(), preview->FilePreview1());
        if (modal) {
            preview->exec();
        } else {
            preview->show();
        }
    } else if (mode == omWait && !modal) {
        preview->PreviewDone = false;
        WaitForWindow(*preview, preview->PreviewDone);
    }
}

} // namespace

// The QPointer becomes null when the window is destroyed. Because it is checked first, `done`,
// which may be a member of that window, is never read after the window is gone. WaitForMoreEvents
// sleeps until an event arrives instead of spinning.
void WaitForWindow(const QObject& window, const bool& done)
{
    const QPointer<const QObject> alive(&window);
    while (alive && !done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace report

// Installed when loaded. Nothing else names this file, and the linker drops an unnamed member of
// a static library: the library's link options require this symbol, which keeps the file, and
// with it the installation, in every program and shared library linked with the windows.
extern "C" const bool tirn_report_windows_installed = [] {
    // This runs during static initialisation, before main, and creates no widgets.
    report::SetStockReportWindows({report::setupHandler, report::statusHandler, report::previewHandler});
    report::InstallPrinterSetupWindow();
    return true;
}();
