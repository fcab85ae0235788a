// The stock report windows installed as what the report system's unassigned hooks run.
#pragma once

class QObject;

namespace report {

// The setup, status and preview windows of this library are the report system's stock windows
// (report::SetStockReportWindows), and its printer setup window is the one every printer device
// runs (report::SetPrinterSetupWindow): this library installs them itself when the program or
// library holding it is loaded, so no host has to remember to. The windows are made only when
// a run shows them, so loading needs no QApplication.
//
// Setup: stage 0 makes a TReportSetupForm titled TitleSetup; stage 1 shows it modally as the
// destination dialog, and a cancel sets Aborted. Status (only with soShowStatus): stage 0 makes a
// TReportStatusForm titled TitleStatus; stage 1 points the current report's status at its label
// and shows it without waiting; stage 2, with soWaitForOK, turns its button into OK and waits for
// the click. Preview: stage 0 makes a TReportPreviewForm titled TitlePreview with the size and
// state of SystemPreview; stage 1 hands its player and preview the stream, the preview settings
// and the macro strings, calls OnPreviewSetup, and shows it (modally with soPreviewModal); stage 2
// without soPreviewModal waits until it is closed. Stage 3 frees each.

// Stage 2 of a hook whose window was shown without waiting: processes window messages until `done`
// is set (the window sets it when the user ends it) or the window is destroyed.
void WaitForWindow(const QObject& window, const bool& done);

} // namespace report
