// The in-house print window: printer, copies, page range or destination, and options of a report run.
#pragma once

#include <QDialog>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace foundation {
class TqorButton;
}

namespace report {

class TFilePrinter;
class TReportSystem;
class TUpDown;

// Opened by the in-house preview's print button (FromPreview: the page range of the preview's
// player), or as a destination window (printer, preview or file) of a report run. Its buttons
// are round caption buttons; OK closes with Accepted, Cancel (or Escape) with Rejected.
//
// After a change of printer or paper in the printer setup window, OK generates and prints the
// report afresh (the stream laid out for the old page cannot simply be replayed) and closes with
// Rejected, so the preview does not print its old stream too. That run changes nothing of the
// run that is previewing: its destination, default destination and stream stay as they were.
class TfqorRelSetupForm : public QDialog {
public:
    TfqorRelSetupForm(QWidget* owner, TReportSystem& system);
    ~TfqorRelSetupForm() override;

    // Set when the printer setup window changed the printer or the paper; OK then generates the
    // report again.
    bool RegenerateNeeded = false;
    TReportSystem* const ReportSystem;
    // The preview's player whose page range, copies, collation and duplex OK sets (FromPreview).
    TFilePrinter* FilePrinter = nullptr;
    // The page range window instead of the destination window.
    bool FromPreview = false;
    // Printer changes never start a new run.
    bool NoRegenerate = false;

    // "<printer> on <port>", or "No printers installed!".
    void UpdatePrinterLabel();

    // The handlers of the buttons, for the buttons and for tests.
    void SetupBBClick();
    void OKBBClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void BuildDestination();
    void BuildRange();
    void BuildOptions();
    void BuildButtons();
    void FormCreate();
    void FormShow();
    void ShowRange();
    void ShowDestination(bool printers);
    void ShowOptions(bool printers);
    void AllRBClick();
    void SelectionRBClick();
    void PagesRBClick();
    void PrinterRBClick();
    void FileRBClick();
    void FileNameSBClick();
    void CopiesEDExit(QLineEdit* edit);
    void StepCopies(int delta);
    // The page range of the player; false (after a message) when From or To is not a page number.
    bool ApplyRange();
    void ApplyDestination();
    void ApplyPrinterSettings();
    void Regenerate();

    QLabel* PrinterLabel;
    QLabel* CopiesLabel;
    QLineEdit* CopiesED;
    TUpDown* UpDown1;
    QGroupBox* DestGB;
    QRadioButton* PrinterRB;
    QRadioButton* PreviewRB;
    QRadioButton* FileRB;
    QLineEdit* FileNameED;
    QToolButton* FileNameSB;
    QGroupBox* RangeGB;
    QRadioButton* AllRB;
    QRadioButton* SelectionRB;
    QRadioButton* PagesRB;
    QLineEdit* SelectionED;
    QLabel* FromLabel;
    QLineEdit* FromED;
    QLabel* ToLabel;
    QLineEdit* ToED;
    foundation::TqorButton* SetupBB;
    foundation::TqorButton* OKBB;
    foundation::TqorButton* CancelBB;
    QGroupBox* GroupBox2;
    QCheckBox* CollateCK;
    QCheckBox* DuplexCK;
    QFileDialog* SaveDialog1;
};

} // namespace report
