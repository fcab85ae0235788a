// The direct printer output: the print job around the run of a report drawn onto the printer's pages.
#include "VeveviVevidev.h"

#include "report/device/PrintDevice.h"

#include "foundation/qorDialogs.h"

namespace report {

void TVeveviVevidev::Start()
{
    if (NoPrinters()) {
        foundation::MessageDlg("No printers are defined, aborting print job.", foundation::mkError,
                               foundation::MessageButtons({foundation::mbOK}), 0);
        AbortStart();
    }
    BeginRun(
        [this] {
            Device().SetTitle(Title.substr(0, TitleStringLength));
            Device().BeginDoc();
        },
        [this] { Device().NewPage(!PageSkipped); });
}

void TVeveviVevidev::Finish()
{
    EndRun([this] {
        FreeFontCache();
        if (Aborted)
            Device().Abort();
        else
            Device().EndDoc();
    });
}

void TVeveviVevidev::NewPage()
{
    SwitchPage(nullptr, [this] { NextDevicePage(); });
}

} // namespace report
