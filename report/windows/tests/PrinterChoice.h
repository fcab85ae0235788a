// A user at the printer setup window in tests: another printer chosen and confirmed.
#pragma once

#include "ModalAnswerer.h"

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace report::testing {

// Chooses the line of the printer named `device` (whatever its port) and presses OK; a printer
// the window does not offer is a failure, and the window is cancelled.
inline void ChoosePrinter(QWidget& window, const QString& device)
{
    auto* printers = window.findChild<QComboBox*>("PrinterCB");
    const int line = printers ? printers->findText(device + " on ", Qt::MatchStartsWith) : -1;
    if (line < 0) {
        ADD_FAILURE() << device.toStdString() << " is not offered in " << window.objectName().toStdString();
        testsupport::ModalAnswerer::clickChild(&window, "CancelBtn");
        return;
    }
    printers->setCurrentIndex(line);
    testsupport::ModalAnswerer::clickChild(&window, "OKBtn");
}

} // namespace report::testing
