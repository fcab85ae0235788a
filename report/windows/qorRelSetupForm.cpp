// The in-house print window: the page range or destination of a run, copies and options, and a new run after a change of printer or paper.
#include "qorRelSetupForm.h"

#include "PlacedWidgets.h"
#include "ReportGlyphs.h"
#include "UpDown.h"
#include "WindowFailure.h"
#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePrint.h"

#include "foundation/MessageArt.h"
#include "foundation/qorButton.h"
#include "foundation/qorDialogs.h"
#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <optional>
#include <tuple>

namespace report {

namespace {

// The window's fixed client size, also used to size the printer label: 347 - 78 = 269 pixels wide,
// so a label starting at x 70 ends at 339, the same right edge as the round buttons (256 + 83).
constexpr int ClientWidth = 347;
constexpr int ClientHeight = 184;

// Shown by ApplyRange when "Páginas" is chosen and From or To is not a page number, or From is
// past To.
const char* const BadRangeMessage =
    "Informe as páginas de e até com números inteiros a partir de 1, a primeira não maior que a última.";

// A page number or copy count: a whole number from 1 on, blanks around it allowed.
std::optional<int> countIn(const QLineEdit* edit)
{
    // toInt fails on an empty, non-numeric or out-of-range text, so "", "abc" and "x1" give
    // nothing; " 12 " gives 12, while "0" and "-3" parse but are refused by the n >= 1 test.
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// All three round buttons share x 256, width 83 and height 48; only the top differs, so a caller
// picks the row.
foundation::TqorButton* roundButton(QWidget* parent, const char* name, const char* caption, const QImage& glyph,
                                    int top)
{
    auto* b = new foundation::TqorButton(parent);
    b->setObjectName(name);
    b->SetRaioBotao(30);
    b->SetText(QString::fromUtf8(caption));
    b->SetGlyph(glyph);
    b->setGeometry(256, top, 83, 48);
    return b;
}

} // namespace

// BuildComponents must run before FormCreate, which hides and disables widgets that
// BuildComponents creates.
TfqorRelSetupForm::TfqorRelSetupForm(QWidget* owner, TReportSystem& system)
    : QDialog(owner), ReportSystem(&system)
{
    setObjectName("fqorRelSetupForm");
    setWindowTitle(QString::fromUtf8("Imprimir relatório"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    BuildComponents();
    FormCreate();
}

TfqorRelSetupForm::~TfqorRelSetupForm() = default;

void TfqorRelSetupForm::BuildComponents()
{
    // PrinterLabel gets a fixed width so that a long "<printer> on <port>" text set later is
    // fitted into it rather than widening the label.
    fitted<QLabel>(this, "Label1", "Impressora:", 8, 9);
    PrinterLabel = fitted<QLabel>(this, "PrinterLabel", "(none)", 70, 9);
    PrinterLabel->setFixedWidth(ClientWidth - 78);
    BuildRange();
    BuildDestination();
    BuildOptions();
    BuildButtons();
    // The file window behind FileNameSB: a save-mode, non-native dialog that accepts any name,
    // existing or not, with a single "All Files" filter.
    SaveDialog1 = new QFileDialog(this);
    platform::keepOnScreen(*SaveDialog1, platform::ScreenPosition::Kept);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter("All Files (*)");
}

void TfqorRelSetupForm::BuildRange()
{
    // RangeGB and DestGB share one rectangle (DestGB copies this geometry); FormCreate hides both
    // and FormShow shows only the one that FromPreview picks.
    RangeGB = placed<QGroupBox>(this, "RangeGB", " Intervalo de Páginas ", QRect(8, 28, 240, 106));
    AllRB = fitted<QRadioButton>(RangeGB, "AllRB", "Todas", 10, 18);
    SelectionRB = fitted<QRadioButton>(RangeGB, "SelectionRB", "Seleção", 76, 18);
    PagesRB = fitted<QRadioButton>(RangeGB, "PagesRB", "Páginas", 154, 18);
    // Checked before the toggled connections below exist, so AllRBClick does not run here;
    // FormCreate sets the initial disabled state instead.
    AllRB->setChecked(true);
    // SelectionED and the From/To pair sit on the same row; SelectionRBClick and PagesRBClick hide
    // one and show the other, so only one is visible at a time.
    SelectionED = placedEdit(RangeGB, "SelectionED", QRect(10, 40, 220, 21));
    FromLabel = fitted<QLabel>(RangeGB, "FromLabel", "de", 10, 44);
    FromED = placedEdit(RangeGB, "FromED", QRect(28, 40, 70, 21));
    ToLabel = fitted<QLabel>(RangeGB, "ToLabel", "até", 108, 44);
    ToED = placedEdit(RangeGB, "ToED", QRect(130, 40, 70, 21));
    auto* hint = new QLabel(
        QString::fromUtf8("Informe os números das páginas ou intervalos. Por exemplo: 1, 3, 5 ou de 5 até 12"), RangeGB);
    hint->setObjectName("Label2");
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setGeometry(10, 64, 220, 40);
    // toggled fires for the button turning off as well as the one turning on; each handler acts
    // only on the "on" signal so one click runs one handler.
    connect(AllRB, &QRadioButton::toggled, this, platform::guard([this](bool on) {
                if (on)
                    AllRBClick();
            }));
    connect(SelectionRB, &QRadioButton::toggled, this, platform::guard([this](bool on) {
                if (on)
                    SelectionRBClick();
            }));
    connect(PagesRB, &QRadioButton::toggled, this, platform::guard([this](bool on) {
                if (on)
                    PagesRBClick();
            }));
    // Their focus-out is caught in eventFilter, which corrects the entry as the user leaves it.
    for (QLineEdit* e : {FromED, ToED})
        e->installEventFilter(this);
}

void TfqorRelSetupForm::BuildDestination()
{
    DestGB = placed<QGroupBox>(this, "DestGB", "Destino do Relatório", RangeGB->geometry());
    PrinterRB = fitted<QRadioButton>(DestGB, "PrinterRB", "Impressora", 10, 20);
    PreviewRB = fitted<QRadioButton>(DestGB, "PreviewRB", "Visualização", 10, 44);
    FileRB = fitted<QRadioButton>(DestGB, "FileRB", "Arquivo", 10, 68);
    FileNameED = placedEdit(DestGB, "FileNameED", QRect(96, 67, 108, 21));
    FileNameSB = new QToolButton(DestGB);
    FileNameSB->setObjectName("FileNameSB");
    FileNameSB->setIcon(ReportGlyph("Folder"));
    FileNameSB->setGeometry(206, 66, 24, 23);
    // Printer and preview both need no file name, so both share PrinterRBClick, which greys out
    // the file entry and its button.
    for (QRadioButton* rb : {PrinterRB, PreviewRB})
        connect(rb, &QRadioButton::toggled, this, platform::guard([this](bool on) {
                    if (on)
                        PrinterRBClick();
                }));
    connect(FileRB, &QRadioButton::toggled, this, platform::guard([this](bool on) {
                if (on)
                    FileRBClick();
            }));
    connect(FileNameSB, &QToolButton::clicked, this, platform::guard([this] { FileNameSBClick(); }));
}

void TfqorRelSetupForm::BuildOptions()
{
    CopiesLabel = fitted<QLabel>(this, "CopiesLabel", "Cópias:", 8, 150);
    CopiesED = placedEdit(this, "CopiesED", QRect(52, 146, 36, 21));
    // Only a placeholder: ShowOptions overwrites it with SystemPrinter.Copies each time the window
    // is shown.
    CopiesED->setText("1");
    CopiesLabel->setBuddy(CopiesED);
    CopiesED->installEventFilter(this);
    UpDown1 = new TUpDown(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(88, 146, 16, 21);
    // The arrows step the count through StepCopies rather than through a range kept by the spin
    // control itself.
    UpDown1->OnStep = [this](int delta) { StepCopies(delta); };
    GroupBox2 = placed<QGroupBox>(this, "GroupBox2", "Opções", QRect(112, 136, 136, 44));
    CollateCK = fitted<QCheckBox>(GroupBox2, "CollateCK", "C&ollate", 8, 18);
    DuplexCK = fitted<QCheckBox>(GroupBox2, "DuplexCK", "&Duplex", 72, 18);
}

void TfqorRelSetupForm::BuildButtons()
{
    // Four pixels apart, the last one ending clear of the window's bottom edge.
    SetupBB = roundButton(
        this, "SetupBB", "&Impressora",
        foundation::KeyedButtonGlyph(ReportGlyph("Printer").pixmap(QSize(16, 16), devicePixelRatio()).toImage()), 28);
    OKBB = roundButton(this, "OKBB", "&Ok", foundation::MessageButtonGlyph("btn_OK"), 80);
    OKBB->SetDefault(true);
    CancelBB = roundButton(this, "CancelBB", "&Cancelar", foundation::MessageButtonGlyph("btn_Cancel"), 132);
    // OK and the setup button run through showingFailures, so a failure inside them is reported to
    // the user; Cancel only rejects.
    SetupBB->SetOnClick(showingFailures([this] { SetupBBClick(); }));
    OKBB->SetOnClick(showingFailures([this] { OKBBClick(); }));
    CancelBB->SetOnClick(platform::guard([this] { reject(); }));
}

// Leaves every group hidden and the file name and selection entries disabled; FormShow then
// reveals the group for this use of the window.
void TfqorRelSetupForm::FormCreate()
{
    for (QWidget* w : std::initializer_list<QWidget*>{FromLabel, FromED, ToLabel, ToED, RangeGB, DestGB})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{SelectionED, FileNameED, FileNameSB})
        w->setEnabled(false);
    RegenerateNeeded = false;
}

void TfqorRelSetupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as a restore by the window system, skip FormShow so the
    // entries the user typed are not reset to their defaults.
    if (!event->spontaneous())
        platform::runGuarded([this] { FormShow(); });
}

bool TfqorRelSetupForm::eventFilter(QObject* watched, QEvent* event)
{
    // Each of the three edits is corrected on focus-out; the event still goes on to the base
    // filter and is not consumed.
    if (event->type() == QEvent::FocusOut)
        for (QLineEdit* e : {CopiesED, FromED, ToED})
            if (watched == e)
                platform::runGuarded([this, e] { CopiesEDExit(e); });
    return QDialog::eventFilter(watched, event);
}

void TfqorRelSetupForm::UpdatePrinterLabel()
{
    TPrintDevice& device = GetReportDevice();
    if (device.NoPrinters()) {
        setFittedText(*PrinterLabel, QStringLiteral("No printers installed!"));
        return;
    }
    // The device is put in its information state before its name and port are read.
    device.SetDCState(TPrintDevice::dcInformation);
    setFittedText(*PrinterLabel, QStringLiteral("%1 on %2").arg(QString::fromStdString(device.DeviceName()),
                                                                QString::fromStdString(device.PortName())));
}

void TfqorRelSetupForm::FormShow()
{
    // The printer label is refreshed first, and the printer check then decides which destinations
    // and options can be enabled.
    UpdatePrinterLabel();
    const bool printers = !GetReportDevice().NoPrinters();
    if (FromPreview)
        ShowRange();
    else
        ShowDestination(printers);
    ShowOptions(printers);
    OKBB->setFocus();
}

void TfqorRelSetupForm::ShowRange()
{
    RangeGB->setEnabled(true);
    RangeGB->show();
    // Without a player the count is 0, giving To "0" and selection "1-0"; with 12 pages the
    // entries read 1, 12 and "1-12".
    const QString count = QString::number(FilePrinter != nullptr ? FilePrinter->GetPageCount() : 0);
    FromED->setText("1");
    ToED->setText(count);
    SelectionED->setText("1-" + count);
}

void TfqorRelSetupForm::ShowDestination(bool printers)
{
    DestGB->setEnabled(true);
    DestGB->show();
    const TSystemSetups setups = ReportSystem->SystemSetups;
    if (printers) {
        PrinterRB->setEnabled(setups.contains(ssAllowDestPrinter));
        PreviewRB->setEnabled(setups.contains(ssAllowDestPreview));
        FileRB->setEnabled(setups.contains(ssAllowDestFile));
        // Indexed by DefaultDest's value: 0 checks Preview, 1 Printer and 2 File, so DefaultDest
        // must hold one of these three. A disabled button can still end up checked here.
        QRadioButton* chosen[] = {PreviewRB, PrinterRB, FileRB};
        chosen[ReportSystem->DefaultDest]->setChecked(true);
        return;
    }
    // With no printer only the preview can be a destination; if that is not allowed either, no
    // destination button is enabled.
    PrinterRB->setEnabled(false);
    FileRB->setEnabled(false);
    if (setups.contains(ssAllowDestPreview))
        PreviewRB->setChecked(true);
    else
        PreviewRB->setEnabled(false);
}

void TfqorRelSetupForm::ShowOptions(bool printers)
{
    const TSystemSetups setups = ReportSystem->SystemSetups;
    // Every option needs both an installed printer and its own flag in SystemSetups.
    CollateCK->setEnabled(printers && setups.contains(ssAllowCollate));
    const bool copies = printers && setups.contains(ssAllowCopies);
    CopiesED->setEnabled(copies);
    CopiesLabel->setEnabled(copies);
    UpDown1->setEnabled(copies);
    CopiesED->setText(QString::number(ReportSystem->SystemPrinter.Copies));
    DuplexCK->setEnabled(printers && setups.contains(ssAllowDuplex));
    SetupBB->SetEnabled(printers && setups.contains(ssAllowPrinterSetup));
}

// Only disables the entries; whichever of the selection or the From/To pair was visible stays
// visible.
void TfqorRelSetupForm::AllRBClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{SelectionED, FromLabel, FromED, ToLabel, ToED})
        w->setEnabled(false);
}

void TfqorRelSetupForm::SelectionRBClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{FromLabel, FromED, ToLabel, ToED})
        w->hide();
    SelectionED->setEnabled(true);
    SelectionED->show();
}

void TfqorRelSetupForm::PagesRBClick()
{
    SelectionED->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{FromLabel, FromED, ToLabel, ToED}) {
        w->setEnabled(true);
        w->show();
    }
}

void TfqorRelSetupForm::PrinterRBClick()
{
    FileNameED->setEnabled(false);
    FileNameSB->setEnabled(false);
}

void TfqorRelSetupForm::FileRBClick()
{
    FileNameED->setEnabled(true);
    FileNameSB->setEnabled(true);
}

void TfqorRelSetupForm::FileNameSBClick()
{
    // The first selected file is taken; a cancelled window or an empty selection leaves the name
    // as it was.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        FileNameED->setText(SaveDialog1->selectedFiles().constFirst());
}

// Each entry is corrected by itself: a bad copy count never touches the page range.
void TfqorRelSetupForm::CopiesEDExit(QLineEdit* edit)
{
    // "  3 " is rewritten as "3". An invalid To becomes a copy of From's current text (already
    // corrected on From's own exit); an invalid From or copy count becomes "1".
    if (const std::optional<int> n = countIn(edit)) {
        edit->setText(QString::number(*n));
        return;
    }
    edit->setText(edit == ToED ? FromED->text() : QStringLiteral("1"));
}

void TfqorRelSetupForm::StepCopies(int delta)
{
    // An unreadable count counts as 1: "abc" with +1 gives 2, and "1" with -1 gives 0, which is
    // raised back to 1.
    const int copies = countIn(CopiesED).value_or(1) + delta;
    CopiesED->setText(QString::number(std::max(copies, 1)));
}

void TfqorRelSetupForm::SetupBBClick()
{
    TPrintDevice& device = GetReportDevice();
    // The paper is read as size, width and length; without device settings it is (0, 0, 0), so
    // that state compares equal to itself.
    const auto paperOf = [&device] {
        const TDevMode* settings = device.GetDevMode();
        return settings == nullptr ? std::tuple(0, 0, 0)
                                   : std::tuple(int(settings->dmPaperSize), int(settings->dmPaperWidth),
                                                int(settings->dmPaperLength));
    };
    // -1 stands for "no printer", so going from none to one, or the other way, counts as a change.
    const int printer = device.NoPrinters() ? -1 : device.GetDeviceIndex();
    const auto paper = paperOf();
    // A cancelled setup window changes nothing, not even the printer label.
    if (!device.PrinterSetupDialog())
        return;
    UpdatePrinterLabel();
    // With NoRegenerate the new printer is only shown; RegenerateNeeded is left as it was.
    if (NoRegenerate)
        return;
    const int chosenPrinter = device.NoPrinters() ? -1 : device.GetDeviceIndex();
    // A different printer index or any difference in paper size, width or length marks the stream
    // as stale. Nothing here clears the flag once set.
    if (chosenPrinter != printer || paperOf() != paper)
        RegenerateNeeded = true;
}

void TfqorRelSetupForm::OKBBClick()
{
    // A bad range stops OK before anything is written; the destination path has no check and
    // always goes on.
    if (FromPreview) {
        if (!ApplyRange())
            return;
    } else {
        ApplyDestination();
    }
    ApplyPrinterSettings();
    if (RegenerateNeeded) {
        // Regenerate reports its own failures, so the window is rejected whether or not the new
        // run succeeded.
        Regenerate();
        reject();
        return;
    }
    accept();
}

bool TfqorRelSetupForm::ApplyRange()
{
    // Both entries are read up front, but only the "Páginas" choice needs them; with From "5" and
    // To "3", From is valid, so focus goes to To.
    const std::optional<int> from = countIn(FromED), to = countIn(ToED);
    if (PagesRB->isChecked() && (!from || !to || *from > *to)) {
        foundation::MessageDlg(BadRangeMessage, foundation::mkWarning, foundation::MessageButtons({foundation::mbOK}), 0);
        (from ? ToED : FromED)->setFocus();
        return false;
    }
    // FromPreview requires FilePrinter to be set before OK.
    TFilePrinter& player = *FilePrinter;
    // The player is reset to pages 1 to 9999 with no selection, so an earlier choice never carries
    // over; "Todas" keeps this reset range.
    player.FirstPage = 1;
    player.LastPage = 9999;
    player.PageSelection.clear();
    if (SelectionRB->isChecked())
        player.PageSelection = SelectionED->text().toStdString();
    else if (PagesRB->isChecked()) {
        player.FirstPage = *from;
        player.LastPage = *to;
    }
    const TSystemSetups setups = ReportSystem->SystemSetups;
    if (const std::optional<int> copies = countIn(CopiesED); copies && setups.contains(ssAllowCopies))
        player.SetCopies(*copies);
    if (setups.contains(ssAllowCollate))
        player.SetCollate(CollateCK->isChecked());
    // Duplex is only ever switched on: an unchecked box leaves the player's duplex setting as it
    // was.
    if (setups.contains(ssAllowDuplex) && DuplexCK->isChecked())
        player.SetDuplex(1);
    return true;
}

void TfqorRelSetupForm::ApplyDestination()
{
    // A printer or preview destination clears any earlier output file name; the file destination
    // takes the entry's text, which may be empty.
    if (PrinterRB->isChecked() || PreviewRB->isChecked()) {
        ReportSystem->ReportDest = PrinterRB->isChecked() ? rdPrinter : rdPreview;
        ReportSystem->OutputFileName.clear();
        return;
    }
    ReportSystem->ReportDest = rdFile;
    ReportSystem->OutputFileName = FileNameED->text().toStdString();
}

// Runs in both modes and mirrors ApplyRange's copies, collation and duplex onto the report
// system's printer, under the same setup flags.
void TfqorRelSetupForm::ApplyPrinterSettings()
{
    const TSystemSetups setups = ReportSystem->SystemSetups;
    TSystemPrinter& printer = ReportSystem->SystemPrinter;
    if (const std::optional<int> copies = countIn(CopiesED); copies && setups.contains(ssAllowCopies))
        printer.Copies = *copies;
    if (setups.contains(ssAllowCollate))
        printer.Collate = CollateCK->isChecked();
    if (setups.contains(ssAllowDuplex) && DuplexCK->isChecked())
        printer.Duplex = 1;
}

// A run of its own, to the printer, inside the run that shows this window: what that run holds
// (destination, stream file name, state) is given back afterwards, whatever happens.
void TfqorRelSetupForm::Regenerate()
{
    TReportSystem& system = *ReportSystem;
    // The members are initialized in declaration order, so system is bound before the other
    // initializers read from it; the destructor writes them back on a normal return and during
    // unwinding alike.
    struct Keep {
        TReportSystem& system;
        TReportDest defaultDest = system.DefaultDest;
        TReportDest reportDest = system.ReportDest;
        bool aborted = system.Aborted;
        bool multiCopy = system.MultiCopy;
        std::string streamFile = system.SystemFiler.FileName;
        ~Keep()
        {
            system.DefaultDest = defaultDest;
            system.ReportDest = reportDest;
            system.Aborted = aborted;
            system.MultiCopy = multiCopy;
            system.SystemFiler.FileName = streamFile;
        }
    } keep{system};
    // Only the default destination is forced to the printer; the destination itself is left for
    // Execute to settle.
    system.DefaultDest = rdPrinter;
    try {
        system.Execute();
    } catch (const std::exception& error) {
        ShowFailure(error.what());
    }
}

} // namespace report
