// The in-house preview window: toolbar, zoom box, page turning, keyboard table, printing with every copy, and export.
#include "qorRelPreviewForm.h"

#include "PreviewScrollBox.h"
#include "ReportGlyphs.h"
#include "WindowFailure.h"
#include "qorRelSetupForm.h"
#include "report/engine/ExportDocumentName.h"
#include "report/engine/ReportSystem.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePreview.h"

#include "foundation/qorDialogs.h"
#include "platform/Events.h"
#include "platform/ScreenPlacement.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace report {

namespace {

// The last two items are the fit modes. ApplyZoomEntry matches them by text, and the two indexes
// below must keep their positions.
const char* const ZoomItems[] = {"100 %", "75 %", "50 %", "25 %", "Largura da Página", "Página Inteira"};
constexpr int PageWidthItem = 4;
constexpr int WholePageItem = 5;

QFrame* bevel(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A zoom typed with either decimal separator; nothing for text that is not a number.
std::optional<double> zoomIn(QString text)
{
    bool ok = false;
    const double value = text.replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// BuildPreview needs the ScrollBox1 that BuildComponents makes, so the two calls must keep this
// order.
TfqorRelPreviewForm::TfqorRelPreviewForm(QWidget* owner, TReportSystem& system)
    : QDialog(owner), ReportSystem(&system), FilePrinter1(TBaseReport::Create<TFilePrinter>()),
      FilePreview1(TBaseReport::Create<TFilePreview>())
{
    setObjectName("fqorRelPreviewForm");
    setWindowTitle(QString::fromUtf8("Visualização do relatório "));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    resize(800, 600);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);
    BuildComponents();
    BuildPreview();
}

TfqorRelPreviewForm::~TfqorRelPreviewForm() = default;

void TfqorRelPreviewForm::BuildComponents()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildToolbar());
    ScrollBox1 = new TPreviewScrollBox(this);
    ScrollBox1->setObjectName("ScrollBox1");
    QPalette grey = ScrollBox1->viewport()->palette();
    grey.setColor(ScrollBox1->viewport()->backgroundRole(), QColor(0x80, 0x80, 0x80));
    ScrollBox1->viewport()->setPalette(grey);
    // A click on the page takes the focus, so leaving a box by the mouse applies what was typed
    // there and later keys reach the keyboard table instead of the box.
    ScrollBox1->setFocusPolicy(Qt::ClickFocus);
    // The filter routes keys on the page through eventFilter and so to the keyboard table.
    ScrollBox1->installEventFilter(this);
    column->addWidget(ScrollBox1, 1);
    BuildStatusBar();
    column->addWidget(sbaStatus);

    // One save window is reused for every export, so it keeps its folder from one export to the
    // next.
    dlgSalvarComo = new QFileDialog(this);
    platform::keepOnScreen(*dlgSalvarComo, platform::ScreenPosition::Kept);
    dlgSalvarComo->setObjectName("dlgSalvarComo");
    dlgSalvarComo->setAcceptMode(QFileDialog::AcceptSave);
    dlgSalvarComo->setFileMode(QFileDialog::AnyFile);
    // The file name gets its extension only after the window closes, so the question of
    // replacing a file is asked then, about the file that will really be written.
    dlgSalvarComo->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite
                              | QFileDialog::DontResolveSymlinks);
}

QToolButton* TfqorRelPreviewForm::SpeedButton(const char* name, const QIcon& glyph, const char* caption,
                                              const char* hint)
{
    auto* button = new QToolButton(Panel2);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A toolbar click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    // The style follows what is given. SBDone has no icon and is text only. The page buttons have
    // an empty caption and are icon only. The rest show both.
    button->setToolButtonStyle(glyph.isNull()          ? Qt::ToolButtonTextOnly
                               : QString(caption).isEmpty() ? Qt::ToolButtonIconOnly
                                                            : Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(32);
    return button;
}

QWidget* TfqorRelPreviewForm::BuildToolbar()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(38);
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    const auto add = [this, row](const char* name, const char* glyph, const char* caption, const char* hint,
                                 void (TfqorRelPreviewForm::*click)()) {
        QToolButton* button = SpeedButton(name, ReportGlyph(glyph), caption, hint);
        // The clicks are wrapped in showingFailures, so an exception from a handler ends in the
        // message window and not in the event loop.
        connect(button, &QToolButton::clicked, this, showingFailures([this, click] { (this->*click)(); }));
        row->addWidget(button);
        return button;
    };
    using F = TfqorRelPreviewForm;
    add("SBPrint", "Print", "&I", "Imprimir (Alt+I)", &F::SBPrintClick);
    row->addWidget(bevel(Panel2, "Bevel1"));
    SBExport = add("SBExport", "Save", "  &S", "Salvar (Alt+S)", &F::SBExportClick);
    row->addWidget(bevel(Panel2, "Bevel4"));
    add("SBZoomIn", "ZoomIn", "&M", "Aumentar zoom (Alt+M)", &F::SBZoomInClick);
    add("SBZoomOut", "ZoomOut", "&N", "Diminuir zoom (Alt+N)", &F::SBZoomOutClick);
    add("SBZoomPageWidth", "ZoomPageWidth", "&L", "Largura da página (Alt+L)", &F::SBZoomPageWidthClick);
    add("SBZoomPage", "ZoomPage", "&T", "Página inteira (Alt+T)", &F::SBZoomPageClick);
    row->addSpacing(6);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom :"), Panel2);
    zoomLabel->setObjectName("Label1");
    row->addWidget(zoomLabel);
    ZoomEdit = new QComboBox(Panel2);
    ZoomEdit->setObjectName("ZoomEdit");
    ZoomEdit->setEditable(true);
    // Typed text never joins the list, so the item indexes and the texts that ZoomEditPick reads
    // stay fixed.
    ZoomEdit->setInsertPolicy(QComboBox::NoInsert);
    // Completing "1" to "100 %" would turn a typed 10 into 100.
    ZoomEdit->setCompleter(nullptr);
    for (const char* item : ZoomItems)
        ZoomEdit->addItem(QString::fromUtf8(item));
    ZoomEdit->setFixedWidth(111);
    ZoomEdit->installEventFilter(this);
    // Keys may arrive at the combo box or at its line, so both are watched.
    ZoomEdit->lineEdit()->installEventFilter(this);
    // activated fires only for a pick by the user, never for setEditText.
    connect(ZoomEdit, &QComboBox::activated, this, showingFailures([this] { ZoomEditPick(ZoomEdit->currentIndex()); }));
    row->addWidget(ZoomEdit);
    row->addWidget(bevel(Panel2, "Bevel2"));
    add("SBFirstPage", "FirstPage", "", "Primeira página (Ctrl + Home)", &F::SBFirstPageClick);
    add("SBPrevPage", "PrevPage", "", "Página anterior (Ctrl + PageUp)", &F::SBPrevPageClick);
    PageEdit = new QLineEdit(Panel2);
    PageEdit->setObjectName("PageEdit");
    PageEdit->setFixedWidth(36);
    PageEdit->installEventFilter(this);
    row->addWidget(PageEdit);
    add("SBNextPage", "NextPage", "", "Próxima página (Ctrl + PageDown)", &F::SBNextPageClick);
    add("SBLastPage", "LastPage", "", "Última página (Ctrl + End)", &F::SBLastPageClick);
    row->addWidget(bevel(Panel2, "Bevel3"));
    QToolButton* doneButton = SpeedButton("SBDone", QIcon(), "&Fechar", "Fechar");
    // close() on a dialog ends in done(), so this path also finishes the preview and sets
    // PreviewDone.
    connect(doneButton, &QToolButton::clicked, this, [this] { close(); });
    row->addWidget(doneButton);
    row->addStretch(1);
    return Panel2;
}

void TfqorRelPreviewForm::BuildStatusBar()
{
    sbaStatus = new QStatusBar(this);
    sbaStatus->setObjectName("sbaStatus");
    sbaStatus->setSizeGripEnabled(false);
    sbaStatus->setFixedHeight(20);
    StatusPanel = new QLabel(QString::fromUtf8("Visualizando página 1 de 1"), sbaStatus);
    StatusPanel->setObjectName("StatusPanel0");
    sbaStatus->addWidget(StatusPanel, 1);
    ProgressBar = new QProgressBar(sbaStatus);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedWidth(135);
    sbaStatus->addPermanentWidget(ProgressBar);
}

void TfqorRelPreviewForm::BuildPreview()
{
    // Both players read the same file in file mode.
    for (TFilePrinter* player : {FilePrinter1.get(), static_cast<TFilePrinter*>(FilePreview1.get())}) {
        player->StreamMode = smFile;
        player->FileName = "TESTE.RPT";
    }
    FilePreview1->ScrollBox = ScrollBox1;
    FilePreview1->SetZoomFactor(100);
    FilePreview1->MarginPercent = 5;
    FilePreview1->RulerType = rtBothIn;
    FilePreview1->SetShadowDepth(0);
    // These callbacks keep the zoom box, the page box and the status text in step with the
    // preview.
    FilePreview1->OnZoomChange = [this](TReportComponent&) { FilePreview1ZoomChange(); };
    FilePreview1->OnPageChange = [this](TReportComponent&) { FilePreview1PageChange(); };
}

// ---- showing and closing ----

void TfqorRelPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only the program's own show runs FormShow, so a restore does not refit the zoom.
    if (!event->spontaneous())
        showingFailures([this] { FormShow(); })();
}

void TfqorRelPreviewForm::FormShow()
{
    try {
        // The preview starts only if it is not already showing. A failure is shown here and not
        // passed on, so the toolbar below is still set by the result.
        if (!FilePreview1->Showing())
            FilePreview1->Start();
    } catch (const std::exception& error) {
        ShowFailure(error.what());
    }
    // A stream that cannot be shown leaves only the window's closing.
    for (QWidget* w : Panel2->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->objectName() != "SBDone")
            w->setEnabled(FilePreview1->Showing());
    // This runs whether or not the stream could be started.
    ReportSystem->DoPreviewShow(*FilePreview1);
    if (FilePreview1->Showing())
        SBZoomPageWidthClick();
    // ZoomIndex records the page-width item even when no fit was made.
    ZoomIndex = PageWidthItem;
    Tag = ReportSystem->Tag;
    // Tag comes from the report system. A Tag of 1 disables export, and Tag also selects the
    // export kinds.
    SBExport->setEnabled(FilePreview1->Showing() && Tag != 1);
}

void TfqorRelPreviewForm::done(int result)
{
    // The preview finishes before PreviewDone is set, so a WaitForWindow that returns finds it
    // already ended.
    FilePreview1->Finish();
    PreviewDone = true;
    QDialog::done(result);
}

// ---- zoom ----

void TfqorRelPreviewForm::SBZoomInClick()
{
    FilePreview1->ZoomIn();
}

void TfqorRelPreviewForm::SBZoomOutClick()
{
    FilePreview1->ZoomOut();
}

void TfqorRelPreviewForm::SBZoomPageWidthClick()
{
    FilePreview1->SetZoomFactor(FilePreview1->ZoomPageWidthFactor());
}

void TfqorRelPreviewForm::SBZoomPageClick()
{
    FilePreview1->SetZoomFactor(FilePreview1->ZoomPageFactor());
}

QString TfqorRelPreviewForm::ZoomText() const
{
    // A fitted zoom of 87.6 shows as "88 %".
    return QString::number(std::lround(FilePreview1->GetZoomFactor())) + " %";
}

void TfqorRelPreviewForm::FilePreview1ZoomChange()
{
    ZoomEdit->setEditText(ZoomText());
    if (FilePreview1->Showing())
        FilePreview1->RedrawPage();
}

void TfqorRelPreviewForm::ZoomEditEnter()
{
    ZoomIndex = ZoomEdit->currentIndex();
}

// A pick from the list is applied at once; typing waits for Enter or for leaving the box.
void TfqorRelPreviewForm::ZoomEditPick(int index)
{
    ZoomIndex = index;
    ApplyZoomEntry(ZoomEdit->itemText(index));
}

// Enter, or the box left: a box that still reads the page's zoom has nothing to apply, so only
// visiting it never nudges a fitted zoom to its rounded percentage.
void TfqorRelPreviewForm::ZoomEditExit()
{
    // For example, a page-width fit of 87.6 reads "88 %". Leaving the box unchanged compares
    // equal, so the zoom is not set to 88.
    if (FilePreview1->Showing() && ZoomEdit->currentText() != ZoomText())
        ApplyZoomEntry(ZoomEdit->currentText());
}

void TfqorRelPreviewForm::ApplyZoomEntry(const QString& text)
{
    // The fit names are compared as text, so typing one exactly works like picking it.
    if (text == QString::fromUtf8(ZoomItems[PageWidthItem]))
        return SBZoomPageWidthClick();
    if (text == QString::fromUtf8(ZoomItems[WholePageItem]))
        return SBZoomPageClick();
    const int percent = text.indexOf('%');
    // "150 %" and "150" both give 150. "abc" gives no zoom, and the box goes back to the current
    // zoom.
    const std::optional<double> zoom = zoomIn((percent < 0 ? text : text.left(percent)).trimmed());
    // An equal zoom also rewrites the box, so a typed "100" reads "100 %" again.
    if (zoom && *zoom != FilePreview1->GetZoomFactor())
        FilePreview1->SetZoomFactor(*zoom);
    else
        ZoomEdit->setEditText(ZoomText()); // what is no zoom gives way to the zoom there is
}

// ---- pages ----

void TfqorRelPreviewForm::FilePreview1PageChange()
{
    const int page = FilePreview1->CurrentPage;
    PageEdit->setText(QString::number(page));
    // The status counts from FirstPage, while the page box shows CurrentPage itself. With
    // FirstPage 3 and CurrentPage 5, the status reads page 3.
    SetStatus("Visualizando página " + std::to_string(page - FilePreview1->FirstPage + 1) + " de "
              + std::to_string(FilePreview1->GetPageCount()));
}

void TfqorRelPreviewForm::ScrollToTop()
{
    // Each page move shows the new page from its top.
    ScrollBox1->ScrollTo(Qt::Vertical, 0);
}

void TfqorRelPreviewForm::SBFirstPageClick()
{
    FilePreview1->ShowFirstPage();
    ScrollToTop();
}

void TfqorRelPreviewForm::SBPrevPageClick()
{
    FilePreview1->PrevPage();
    ScrollToTop();
}

void TfqorRelPreviewForm::SBNextPageClick()
{
    FilePreview1->NextPage();
    ScrollToTop();
}

void TfqorRelPreviewForm::SBLastPageClick()
{
    FilePreview1->ShowLastPage();
    ScrollToTop();
}

void TfqorRelPreviewForm::PageEditExit()
{
    if (!FilePreview1->Showing())
        return;
    bool ok = false;
    const int page = PageEdit->text().trimmed().toInt(&ok);
    const int count = FilePreview1->GetPageCount();
    // Anything that is not a whole number from 1 to the page count, or is the page already shown,
    // just puts the current page back in the box.
    if (ok && page >= 1 && page <= count && page != FilePreview1->CurrentPage)
        FilePreview1->PlayPage(static_cast<std::uint16_t>(page));
    else
        PageEdit->setText(QString::number(FilePreview1->CurrentPage));
}

// ---- keyboard ----

void TfqorRelPreviewForm::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    showingFailures([&] { handled = FormKeyDown(*event); })();
    // Escape never reaches QDialog's default handling, so it does not close the preview.
    if (!handled && event->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(event);
}

bool TfqorRelPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // The zoom box counts as one target, whether the event reaches the combo or its line.
    const bool zoomBox = watched == ZoomEdit || watched == ZoomEdit->lineEdit();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        // The table comes first for every watched widget, so Ctrl+PageDown turns the page even
        // while typing in a box.
        showingFailures([&] { handled = FormKeyDown(*key); })();
        if (handled)
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The box's keys reach the box itself, which hands them on to its line without asking
        // filters again: Enter is taken here, before the box treats it as a pick of an item.
        if (enter && zoomBox) {
            showingFailures([this] { ZoomEditExit(); })();
            return true;
        }
        if (enter && watched == PageEdit) {
            showingFailures([this] { PageEditExit(); })();
            return true;
        }
        // A move the table leaves alone does nothing on the page either.
        if (watched == ScrollBox1 && TPreviewScrollBox::IsScrollKey(key->key()))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (zoomBox)
            ZoomEditEnter();
        break;
    case QEvent::FocusOut:
        // Opening the box's list moves the focus into the list; that is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        if (zoomBox)
            showingFailures([this] { ZoomEditExit(); })();
        else if (watched == PageEdit)
            showingFailures([this] { PageEditExit(); })();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfqorRelPreviewForm::FormKeyDown(const QKeyEvent& key)
{
    // The keypad flag is dropped, so keypad keys act like the main ones. Only no modifier, Ctrl
    // alone or Ctrl+Shift pass; Alt or Shift alone fall through to the buttons' Alt mnemonics.
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    const bool plain = held == Qt::NoModifier;
    const bool ctrl = held == Qt::ControlModifier;
    const bool ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!FilePreview1->Showing() || !(plain || ctrl || ctrlShift))
        return false;
    const auto scrollBy = [this](Qt::Orientation o, int steps, bool page) {
        // The move is the number of steps times one page step, or times one line step.
        ScrollBox1->ScrollBy(o, steps * (page ? ScrollBox1->PageStep(o) : ScrollBox1->LineStep(o)));
        return true;
    };
    switch (key.key()) {
    case Qt::Key_PageUp:
        if (ctrl)
            return SBPrevPageClick(), true;
        // Ctrl+Shift+PageUp is declined.
        return plain && scrollBy(Qt::Vertical, -1, true);
    case Qt::Key_PageDown:
        if (ctrl)
            return SBNextPageClick(), true;
        return plain && scrollBy(Qt::Vertical, 1, true);
    case Qt::Key_Home:
        if (ctrl)
            return SBFirstPageClick(), true;
        return plain && (ScrollToTop(), true);
    case Qt::Key_End:
        if (ctrl)
            return SBLastPageClick(), true;
        return plain && (ScrollBox1->ScrollTo(Qt::Vertical, INT_MAX), true);
    // Up and Down scroll one line with no modifier or with Ctrl; Ctrl+Shift is declined.
    case Qt::Key_Up: return !ctrlShift && scrollBy(Qt::Vertical, -1, false);
    case Qt::Key_Down: return !ctrlShift && scrollBy(Qt::Vertical, 1, false);
    // Left and Right need a modifier: Ctrl moves one line and Ctrl+Shift one page sideways.
    case Qt::Key_Left: return !plain && scrollBy(Qt::Horizontal, -1, ctrlShift);
    case Qt::Key_Right: return !plain && scrollBy(Qt::Horizontal, 1, ctrlShift);
    default: return false;
    }
}

// ---- printing ----

void TfqorRelPreviewForm::SBPrintClick()
{
    // The job count is taken first, so SayWhetherSaved can tell whether this click ended a job. It
    // reports on failure too, before the exception goes on to the message window.
    const int jobsBefore = GetReportDevice().JobsEnded();
    try {
        PrintThroughWindow();
    } catch (...) {
        SayWhetherSaved(jobsBefore);
        throw;
    }
    SayWhetherSaved(jobsBefore);
}

void TfqorRelPreviewForm::PrintThroughWindow()
{
    TReportSystem& system = *ReportSystem;
    if (!system.SystemOptions.contains(soAllowPrintFromPreview))
        return;
    // The report's copies, unless the print window says otherwise.
    FilePrinter1->SetCopies(system.SystemPrinter.Copies);
    if (system.SystemSetups.contains(ssAllowPreviewSetup)) {
        TfqorRelSetupForm setup(this, system);
        setup.FromPreview = true;
        setup.FilePrinter = FilePrinter1.get();
        setup.NoRegenerate = false;
        const int result = setup.exec();
        // KeepPrinterSetup is set after both OK and Cancel.
        FilePrinter1->KeepPrinterSetup = true;
        if (result != QDialog::Accepted)
            return;
    }
    // A printer that cannot make the copies itself gets the stream once per copy.
    RunCopies(*FilePrinter1, PlaysEachCopy(FilePrinter1->GetCopies()));
}

// A print on the PDF printer asks where to save it, and the user may decline: the status bar
// tells which it was (also after a new run that the print window started).
void TfqorRelPreviewForm::SayWhetherSaved(int jobsBefore)
{
    TPrintDevice& device = GetReportDevice();
    // If no job ended, or the device does not write a file, the status stays as it is.
    if (device.JobsEnded() == jobsBefore || !device.SavesToFile())
        return;
    const std::string& file = device.LastSavedFile();
    // An empty last file means the user declined to save.
    SetStatus(file.empty() ? "O PDF não foi salvo." : "O PDF foi salvo em " + file + ".");
}

// ---- export ----

void TfqorRelPreviewForm::dlgSalvarComoTypeChange(int filterIndex)
{
    // filterIndex starts at 1 and follows the order of the kinds. 0 or a larger number keeps the
    // previous kind.
    const std::vector<TExportKind> kinds = ExportKinds(Tag);
    if (filterIndex < 1 || filterIndex > static_cast<int>(kinds.size()))
        return;
    ExportKind = kinds[static_cast<std::size_t>(filterIndex - 1)];
    ExportExtension = report::ExportExtension(ExportKind);
}

void TfqorRelPreviewForm::SetStatus(const std::string& text)
{
    StatusPanel->setText(QString::fromStdString(text));
}

void TfqorRelPreviewForm::SBExportClick()
{
    const std::vector<TExportKind> kinds = ExportKinds(Tag);
    if (kinds.empty())
        return;
    QStringList filters;
    for (TExportKind kind : kinds)
        filters << QString::fromStdString(ExportFilter(kind));
    dlgSalvarComo->setNameFilters(filters);
    // Each export starts on the first filter and its kind.
    dlgSalvarComo->selectNameFilter(filters.constFirst());
    dlgSalvarComoTypeChange(1);
    if (dlgSalvarComo->exec() != QDialog::Accepted || dlgSalvarComo->selectedFiles().isEmpty())
        return;
    // If the chosen filter is not found, indexOf gives -1, which becomes 0 and is ignored, so the
    // first kind stays.
    dlgSalvarComoTypeChange(static_cast<int>(filters.indexOf(dlgSalvarComo->selectedNameFilter())) + 1);
    // The extension is added only now, which is why the question of replacing a file comes after
    // the dialog.
    const std::string fileName = WithExportExtension(dlgSalvarComo->selectedFiles().constFirst().toStdString(), ExportKind);
    // Only an existing regular file prompts the question, and any answer but Yes cancels the
    // export.
    if (QFileInfo(QString::fromStdString(fileName)).isFile()
        && foundation::MessageDlg("O arquivo " + fileName + " já existe.\nDeseja substituí-lo?", foundation::mkConfirmation,
                                  foundation::MessageButtons({foundation::mbYes, foundation::mbNo}), 0)
               != foundation::mrYes)
        return;
    SetStatus("Salvando o " + ExportDocumentName + " no formato " + ExportFormatName(ExportKind) + "...");
    // The export runs before the event loop can paint, so the message is drawn at once.
    StatusPanel->repaint();
    bool written = false;
    try {
        written = ExportReport(*ReportSystem, ExportKind, fileName);
    } catch (...) {
        // The status shows the failure before the exception goes on to showingFailures, which
        // shows its text.
        SetStatus("O " + ExportDocumentName + " não foi salvo.");
        throw;
    }
    SetStatus(written ? "O " + ExportDocumentName + " foi salvo com sucesso." : "O " + ExportDocumentName + " não foi salvo.");
}

} // namespace report
