// The stock setup window: its controls, the rules of its show, and what OK applies.
#include "ReportSetupForm.h"

#include "PlacedWidgets.h"
#include "ReportGlyphs.h"
#include "WindowFailure.h"
#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePrint.h"

#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <optional>

namespace report {

namespace {

// A count or page number the user typed: a whole number, blanks around it allowed.
std::optional<int> wholeNumber(const QLineEdit& edit)
{
    // toInt fails on an empty text, a decimal or an out-of-range number, so "  7 " gives 7 while
    // "7.5" or "" gives nullopt.
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Builds a fixed-size window; which controls show or are enabled is decided later by FormShow and
// the radio handlers.
TReportSetupForm::TReportSetupForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ReportSetupForm");
    setWindowTitle("Report Setup");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont("Arial", 8));
    setFixedSize(287, 218);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);

    auto* printerGB = placed<QGroupBox>(this, "GroupBox1", "Selected Printer", {8, 4, 271, 44});
    printerLabel_ = placed<QLabel>(printerGB, "PrinterLabel", "(none)", {10, 20, 251, 16});

    // destGB_ and rangeGB_ share the same rectangle; both start hidden, and FormShow shows one of
    // them according to FromPreview.
    destGB_ = placed<QGroupBox>(this, "DestGB", "Report Destination", {8, 54, 161, 118});
    printerRB_ = placed<QRadioButton>(destGB_, "PrinterRB", "&Printer", {10, 18, 140, 20});
    previewRB_ = placed<QRadioButton>(destGB_, "PreviewRB", "Pre&view", {10, 40, 140, 20});
    fileRB_ = placed<QRadioButton>(destGB_, "FileRB", "&File", {10, 62, 140, 20});
    fileNameED_ = placedEdit(destGB_, "FileNameED", {10, 87, 115, 22});
    fileNameSB_ = new QToolButton(destGB_);
    fileNameSB_->setObjectName("FileNameSB");
    fileNameSB_->setGeometry(129, 87, 22, 22);
    fileNameSB_->setIcon(ReportGlyph("Folder"));
    fileNameSB_->setToolTip("Choose the output file");

    rangeGB_ = placed<QGroupBox>(this, "RangeGB", "Print Range", {8, 54, 161, 118});
    allRB_ = placed<QRadioButton>(rangeGB_, "AllRB", "All", {10, 18, 140, 20});
    selectionRB_ = placed<QRadioButton>(rangeGB_, "SelectionRB", "Selection", {10, 40, 140, 20});
    pagesRB_ = placed<QRadioButton>(rangeGB_, "PagesRB", "Pages", {10, 62, 140, 20});
    allRB_->setChecked(true);
    selectionLabel_ = placed<QLabel>(rangeGB_, "SelectionLabel", "Selection", {10, 90, 52, 16});
    selectionED_ = placedEdit(rangeGB_, "SelectionED", {64, 87, 87, 22});
    // The From/To controls sit where the Selection controls do; PagesRBClick and SelectionRBClick
    // hide one set and show the other.
    fromLabel_ = placed<QLabel>(rangeGB_, "FromLabel", "From", {10, 90, 32, 16});
    fromED_ = placedEdit(rangeGB_, "FromED", {42, 87, 44, 22});
    toLabel_ = placed<QLabel>(rangeGB_, "ToLabel", "to", {91, 90, 14, 16});
    toED_ = placedEdit(rangeGB_, "ToED", {107, 87, 44, 22});

    okBB_ = placed<QPushButton>(this, "OKBB", "   OK   ", {8, 182, 85, 28});
    okBB_->setIcon(ReportGlyph("OK"));
    okBB_->setDefault(true);
    cancelBB_ = placed<QPushButton>(this, "CancelBB", "Cancel", {101, 182, 85, 28});
    cancelBB_->setIcon(ReportGlyph("Cancel"));
    setupBB_ = placed<QPushButton>(this, "SetupBB", "&Setup", {194, 182, 85, 28});
    setupBB_->setIcon(ReportGlyph("Printer"));

    auto* optionsGB = placed<QGroupBox>(this, "GroupBox2", "Options", {176, 54, 103, 118});
    copiesLabel_ = placed<QLabel>(optionsGB, "CopiesLabel", "&Copies", {10, 24, 42, 16});
    copiesED_ = placedEdit(optionsGB, "CopiesED", {54, 21, 39, 22});
    copiesLabel_->setBuddy(copiesED_);
    collateCK_ = placed<QCheckBox>(optionsGB, "CollateCK", "C&ollate", {10, 53, 85, 20});
    duplexCK_ = placed<QCheckBox>(optionsGB, "DuplexCK", "&Duplex", {10, 77, 85, 20});

    saveDialog1_ = new QFileDialog(this, "Save As", {}, "All Files (*)");
    platform::keepOnScreen(*saveDialog1_, platform::ScreenPosition::Kept);
    saveDialog1_->setObjectName("SaveDialog1");
    saveDialog1_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog1_->setFileMode(QFileDialog::AnyFile);
    saveDialog1_->setOption(QFileDialog::DontUseNativeDialog);

    connect(setupBB_, &QPushButton::clicked, this, platform::guard([this] { SetupBBClick(); }));
    // Each handler runs only when its button is turned on, not when it is turned off. Printer and
    // Preview share PrinterRBClick, which disables the file name controls.
    const auto whenChosen = [this](QRadioButton* button, void (TReportSetupForm::*handler)()) {
        connect(button, &QRadioButton::toggled, this, platform::guard([this, handler](bool on) {
                    if (on)
                        (this->*handler)();
                }));
    };
    whenChosen(allRB_, &TReportSetupForm::AllRBClick);
    whenChosen(selectionRB_, &TReportSetupForm::SelectionRBClick);
    whenChosen(pagesRB_, &TReportSetupForm::PagesRBClick);
    whenChosen(printerRB_, &TReportSetupForm::PrinterRBClick);
    whenChosen(previewRB_, &TReportSetupForm::PrinterRBClick);
    whenChosen(fileRB_, &TReportSetupForm::FileRBClick);
    connect(fileNameSB_, &QToolButton::clicked, this, platform::guard([this] { FileNameSBClick(); }));
    // accept is called only when OKBBClick returns true, so a rejected page range or a cancelled
    // file choice keeps the window open.
    connect(okBB_, &QPushButton::clicked, this, platform::guard([this] {
                if (OKBBClick())
                    accept();
            }));
    connect(cancelBB_, &QPushButton::clicked, this, &QDialog::reject);

    // Both group boxes and the From/To controls start hidden; the Selection and file name controls
    // start disabled.
    for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(fromED_),
                       static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(toED_),
                       static_cast<QWidget*>(rangeGB_), static_cast<QWidget*>(destGB_)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(selectionLabel_), static_cast<QWidget*>(selectionED_),
                       static_cast<QWidget*>(fileNameED_), static_cast<QWidget*>(fileNameSB_)})
        w->setEnabled(false);
}

bool TReportSetupForm::Allowed(int setup) const
{
    // Always false when no report system has been set.
    return ReportSystem != nullptr && ReportSystem->SystemSetups.contains(static_cast<TSystemSetup>(setup));
}

void TReportSetupForm::UpdatePrinterLabel()
{
    TPrintDevice& device = GetReportDevice();
    // With no printers the label says so, and the device is not switched to information state.
    if (device.NoPrinters()) {
        setFittedText(*printerLabel_, "No printers installed!");
        return;
    }
    device.SetDCState(TPrintDevice::dcInformation);
    setFittedText(*printerLabel_, QString::fromStdString(device.DeviceName() + " on " + device.PortName()));
}

void TReportSetupForm::SetupBBClick()
{
    // The destructor of Update refreshes the printer label after the printer dialog, even if the
    // dialog throws, because destructors run during unwinding.
    struct Update {
        TReportSetupForm& form;
        ~Update() { platform::runGuarded([this] { form.UpdatePrinterLabel(); }); }
    } update{*this};
    GetReportDevice().PrinterSetupDialog();
}

void TReportSetupForm::AllRBClick()
{
    // All disables both sets of range controls but leaves whichever set is visible in place.
    for (QWidget* w : {static_cast<QWidget*>(selectionLabel_), static_cast<QWidget*>(selectionED_),
                       static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(fromED_),
                       static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(toED_)})
        w->setEnabled(false);
}

void TReportSetupForm::SelectionRBClick()
{
    for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(fromED_),
                       static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(toED_)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(selectionLabel_), static_cast<QWidget*>(selectionED_)}) {
        w->setEnabled(true);
        w->show();
    }
}

void TReportSetupForm::PagesRBClick()
{
    selectionLabel_->hide();
    selectionED_->hide();
    for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(fromED_),
                       static_cast<QWidget*>(toLabel_), static_cast<QWidget*>(toED_)}) {
        w->setEnabled(true);
        w->show();
    }
}

void TReportSetupForm::PrinterRBClick()
{
    fileNameED_->setEnabled(false);
    fileNameSB_->setEnabled(false);
}

void TReportSetupForm::FileRBClick()
{
    fileNameED_->setEnabled(true);
    fileNameSB_->setEnabled(true);
}

void TReportSetupForm::FileNameSBClick()
{
    // An existing name is preselected only when it is not blank. The first selected file becomes
    // the entry's text, and cancelling leaves the entry unchanged.
    if (!fileNameED_->text().trimmed().isEmpty())
        saveDialog1_->selectFile(fileNameED_->text());
    if (saveDialog1_->exec() == QDialog::Accepted && !saveDialog1_->selectedFiles().isEmpty())
        fileNameED_->setText(saveDialog1_->selectedFiles().constFirst());
}

void TReportSetupForm::showEvent(QShowEvent* event)
{
    // FormShow sets the controls before the base show, so they are in place when the window first
    // appears.
    platform::runGuarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TReportSetupForm::FormShow()
{
    UpdatePrinterLabel();
    const bool printers = !GetReportDevice().NoPrinters();
    if (FromPreview) {
        rangeGB_->setEnabled(true);
        rangeGB_->show();
        // A report of 12 pages gives From 1, To 12 and Selection "1-12"; with no FilePrinter set,
        // all of these use 0.
        const QString pages = QString::number(FilePrinter != nullptr ? FilePrinter->GetPageCount() : 0);
        fromED_->setText("1");
        toED_->setText(pages);
        selectionED_->setText("1-" + pages);
    } else {
        ShowDestinations(printers);
    }
    ShowOptions(printers);
}

// The default destination comes up chosen unless the report forbids it; then the first one it
// allows does, and with none allowed there is nothing to confirm.
void TReportSetupForm::ShowDestinations(bool printers)
{
    destGB_->setEnabled(true);
    destGB_->show();
    // Printer and File need an installed printer, but Preview does not.
    printerRB_->setEnabled(printers && Allowed(ssAllowDestPrinter));
    previewRB_->setEnabled(Allowed(ssAllowDestPreview));
    fileRB_->setEnabled(printers && Allowed(ssAllowDestFile));
    // This array is indexed by DefaultDest: 0 is preview, 1 is printer and 2 is file.
    QRadioButton* const byDest[] = {previewRB_, printerRB_, fileRB_};
    QRadioButton* chosen = ReportSystem != nullptr ? byDest[ReportSystem->DefaultDest] : nullptr;
    if (chosen == nullptr || !chosen->isEnabled()) {
        chosen = nullptr;
        // The fallback order is printer, then preview, then file.
        for (QRadioButton* button : {printerRB_, previewRB_, fileRB_})
            if (button->isEnabled()) {
                chosen = button;
                break;
            }
    }
    if (chosen != nullptr)
        chosen->setChecked(true);
    okBB_->setEnabled(chosen != nullptr);
}

void TReportSetupForm::ShowOptions(bool printers)
{
    collateCK_->setEnabled(printers && Allowed(ssAllowCollate));
    copiesED_->setEnabled(printers && Allowed(ssAllowCopies));
    copiesLabel_->setEnabled(copiesED_->isEnabled());
    duplexCK_->setEnabled(printers && Allowed(ssAllowDuplex));
    setupBB_->setEnabled(printers && Allowed(ssAllowPrinterSetup));
    if (ReportSystem != nullptr) {
        // The stored values are loaded even into disabled controls, so they are shown greyed.
        copiesED_->setText(QString::number(ReportSystem->SystemPrinter.Copies));
        collateCK_->setChecked(ReportSystem->SystemPrinter.Collate);
        duplexCK_->setChecked(ReportSystem->SystemPrinter.Duplex != 0);
    }
}

bool TReportSetupForm::OKBBClick()
{
    // From the preview, only the page range and the player's options are applied before
    // ApplyOptions; the destination is left as it was.
    if (FromPreview) {
        if (!ApplyPageRange())
            return false;
    } else if (printerRB_->isChecked() || previewRB_->isChecked()) {
        // Printer and Preview both clear OutputFileName.
        ReportSystem->ReportDest = printerRB_->isChecked() ? rdPrinter : rdPreview;
        ReportSystem->OutputFileName.clear();
    } else {
        // A blank file name opens the save window first; cancelling it, or choosing nothing,
        // returns false.
        if (fileNameED_->text().trimmed().isEmpty() && !AskFileName())
            return false;
        ReportSystem->ReportDest = rdFile;
        ReportSystem->OutputFileName = fileNameED_->text().toStdString();
    }
    ApplyOptions();
    return true;
}

// Printing to a file needs the file: the save window asks for it, and cancelling it keeps the setup open.
bool TReportSetupForm::AskFileName()
{
    FileNameSBClick();
    return !fileNameED_->text().trimmed().isEmpty();
}

bool TReportSetupForm::ApplyPageRange()
{
    // All and Selection use pages 1 to 9999; Pages uses the two numbers as typed.
    int first = 1, last = 9999;
    if (pagesRB_->isChecked()) {
        const std::optional<int> from = wholeNumber(*fromED_), to = wholeNumber(*toED_);
        if (!from || !to) {
            ShowFailure("Please enter the pages to print as whole numbers in From and To.");
            (from ? toED_ : fromED_)->setFocus();
            return false;
        }
        first = *from;
        last = *to;
    }
    TFilePrinter& player = *FilePrinter;
    player.FirstPage = first;
    player.LastPage = last;
    // The selection text is passed only when Selection is chosen; otherwise the selection is
    // empty.
    player.PageSelection = selectionRB_->isChecked() ? selectionED_->text().toStdString() : "";
    // Copies change only when allowed and the entry holds a positive whole number; otherwise the
    // player keeps its count.
    if (const std::optional<int> copies = wholeNumber(*copiesED_); Allowed(ssAllowCopies) && copies && *copies > 0)
        player.SetCopies(*copies);
    if (Allowed(ssAllowCollate))
        player.SetCollate(collateCK_->isChecked());
    // Duplex is only ever turned on here; an unchecked box leaves the player's duplex setting as
    // it was.
    if (Allowed(ssAllowDuplex) && duplexCK_->isChecked())
        player.SetDuplex(1);
    return true;
}

void TReportSetupForm::ApplyOptions()
{
    // The same rules as for the player apply here, but the values go into the report system's
    // stored printer settings.
    TSystemPrinter& printer = ReportSystem->SystemPrinter;
    if (const std::optional<int> copies = wholeNumber(*copiesED_); Allowed(ssAllowCopies) && copies && *copies > 0)
        printer.Copies = *copies;
    if (Allowed(ssAllowCollate))
        printer.Collate = collateCK_->isChecked();
    if (Allowed(ssAllowDuplex) && duplexCK_->isChecked())
        printer.Duplex = 1;
}

} // namespace report
