// The stock setup window: printer, destination or page range, copies, collation and duplex before a report runs.
#pragma once

#include <QDialog>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace report {

class TFilePrinter;
class TReportSystem;

// Two variants: the destination dialog of a run (printer, preview or file), and, with FromPreview,
// the page-range dialog of a print from the preview, which sets up the preview's player. The
// report system's SystemSetups say what may be changed. OK applies the choices and closes;
// entries it cannot use keep the window open with a message.
class TReportSetupForm : public QDialog {
public:
    explicit TReportSetupForm(QWidget* parent = nullptr);

    TReportSystem* ReportSystem = nullptr;
    TFilePrinter* FilePrinter = nullptr; // the preview's player, with FromPreview
    bool FromPreview = false;

    // "<device> on <port>", or "No printers installed!".
    void UpdatePrinterLabel();
    void SetupBBClick();
    void AllRBClick();
    void SelectionRBClick();
    void PagesRBClick();
    void PrinterRBClick();
    void FileRBClick();
    void FileNameSBClick();
    // True when the choices were applied and the window may close.
    bool OKBBClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowDestinations(bool printers);
    void ShowOptions(bool printers);
    bool ApplyPageRange();
    bool AskFileName();
    void ApplyOptions();
    bool Allowed(int setup) const;

    QLabel* printerLabel_;
    QGroupBox* destGB_;
    QRadioButton* printerRB_;
    QRadioButton* previewRB_;
    QRadioButton* fileRB_;
    QLineEdit* fileNameED_;
    QToolButton* fileNameSB_;
    QGroupBox* rangeGB_;
    QRadioButton* allRB_;
    QRadioButton* selectionRB_;
    QRadioButton* pagesRB_;
    QLabel* selectionLabel_;
    QLineEdit* selectionED_;
    QLabel* fromLabel_;
    QLineEdit* fromED_;
    QLabel* toLabel_;
    QLineEdit* toED_;
    QPushButton* okBB_;
    QPushButton* cancelBB_;
    QPushButton* setupBB_;
    QLabel* copiesLabel_;
    QLineEdit* copiesED_;
    QCheckBox* collateCK_;
    QCheckBox* duplexCK_;
    QFileDialog* saveDialog1_;
};

} // namespace report
