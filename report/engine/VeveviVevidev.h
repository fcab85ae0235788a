// The direct printer output: a report printed straight onto the printer while its events run.
#pragma once

#include "CanvasReport.h"

namespace report {

class TVeveviVevidev : public TCanvasReport {
public:
    TVeveviVevidev() : TCanvasReport(okPrinter) {}

    // Without printers only an error message box appears and the run ends: no events, no job.
    void Start() override;
    // An aborted job is cancelled at the printer; any other is handed over.
    void Finish() override;
    void NewPage() override;
};

} // namespace report
