// The printer setup window: printer, paper size and source, and orientation for the printer device.
#pragma once

#include "report/device/PrintDevice.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QRadioButton;

namespace report {

// Shows the device's printer lines with the current one chosen and its settings; choosing another
// printer shows that printer's papers and sources with its own settings. The choice
// is the printer line's device and port and the settings the window leaves.
class TPrinterSetupForm : public QDialog {
public:
    explicit TPrinterSetupForm(TPrintDevice& device, QWidget* parent = nullptr);

    // The choice when the window was confirmed; empty when it was cancelled.
    std::optional<PrinterSetupChoice> Choice() const;

private:
    void ShowPrinter(int index);
    static void Fill(QComboBox& box, const std::vector<NamedNumber>& items, int current);

    TPrintDevice& device_;
    std::vector<TPrintDeviceItem> printers_;
    TDevMode settings_;
    QComboBox* printerCB_;
    QLabel* typeLabel_;
    QLabel* whereLabel_;
    QComboBox* paperCB_;
    QComboBox* sourceCB_;
    QRadioButton* portraitRB_;
    QRadioButton* landscapeRB_;
};

// Makes TPrinterSetupForm the window every printer device's PrinterSetupDialog runs; the windows
// library does so when it is loaded (StockReportWindows.h).
void InstallPrinterSetupWindow();

} // namespace report
