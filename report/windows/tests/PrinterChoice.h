// A user at the printer setup window in tests: another printer or paper chosen and confirmed.
#pragma once

#include "ModalAnswerer.h"

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace report::testing {

// Chooses the line of the window's box `box` that `text` matches and presses OK; a line the
// window does not offer is a failure, and the window is cancelled.
inline void ChooseAndConfirm(QWidget& window, const char* box, const QString& text, Qt::MatchFlags match)
{
    auto* lines = window.findChild<QComboBox*>(box);
    const int line = lines ? lines->findText(text, match) : -1;
    if (line < 0) {
        ADD_FAILURE() << text.toStdString() << " is not offered in " << window.objectName().toStdString() << "."
                      << box;
        testsupport::ModalAnswerer::clickChild(&window, "CancelBtn");
        return;
    }
    lines->setCurrentIndex(line);
    testsupport::ModalAnswerer::clickChild(&window, "OKBtn");
}

// The line of the printer named `device`, whatever its port.
inline void ChoosePrinter(QWidget& window, const QString& device)
{
    ChooseAndConfirm(window, "PrinterCB", device + " on ", Qt::MatchStartsWith);
}

// The paper of that name.
inline void ChoosePaper(QWidget& window, const QString& paper)
{
    ChooseAndConfirm(window, "PaperCB", paper, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace report::testing
