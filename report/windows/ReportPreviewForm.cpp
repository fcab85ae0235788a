// The stock preview window: toolbar, zoom and page entries, keyboard scrolling and printing from the preview.
#include "ReportPreviewForm.h"

#include "PlacedWidgets.h"
#include "PreviewScrollBox.h"
#include "ReportGlyphs.h"
#include "ReportSetupForm.h"
#include "WindowFailure.h"
#include "report/engine/ReportSystem.h"
#include "report/stream/FilePreview.h"

#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace report {

// Both players are made through TBaseReport::Create and owned by the form's unique_ptrs.
TReportPreviewForm::TReportPreviewForm(QWidget* parent)
    : QDialog(parent), filePrinter1_(TBaseReport::Create<TFilePrinter>()),
      filePreview1_(TBaseReport::Create<TFilePreview>())
{
    setObjectName("ReportPreviewForm");
    setWindowTitle("Report Preview");
    setWindowFlags(Qt::Window);
    resize(615, 450);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(41);
    // Each row holds the object name, glyph, tooltip, x position in the panel and click handler.
    // Buttons in a group sit 27 apart, and the wider gaps separate the zoom, page and print/done
    // groups.
    const struct {
        const char* name;
        const char* glyph;
        const char* hint;
        int x;
        void (TReportPreviewForm::*click)();
    } buttons[] = {
        {"SBZoomIn", "ZoomIn", "Zoom In", 4, &TReportPreviewForm::SBZoomInClick},
        {"SBZoomOut", "ZoomOut", "Zoom Out", 31, &TReportPreviewForm::SBZoomOutClick},
        {"SBZoomPageWidth", "ZoomPageWidth", "Zoom Page Width", 58, &TReportPreviewForm::SBZoomPageWidthClick},
        {"SBZoomPage", "ZoomPage", "Zoom Whole Page", 85, &TReportPreviewForm::SBZoomPageClick},
        {"SBPrevPage", "PrevPage", "Prev Page", 120, &TReportPreviewForm::SBPrevPageClick},
        {"SBNextPage", "NextPage", "Next Page", 147, &TReportPreviewForm::SBNextPageClick},
        {"SBPrint", "Print", "Print", 182, &TReportPreviewForm::SBPrintClick},
        {"SBDone", "Done", "Done", 209, &TReportPreviewForm::SBDoneClick},
    };
    for (const auto& b : buttons) {
        QToolButton* button = AddButton(panel2, b.name, b.glyph, b.hint, b.x);
        // Every button handler is wrapped by showingFailures, like the entry handlers and the show
        // handler.
        connect(button, &QToolButton::clicked, this,
                showingFailures([this, click = b.click] { (this->*click)(); }));
    }
    placed<QLabel>(panel2, "Label1", "Zoom %", {244, 13, 58, 16});
    zoomEdit_ = placedEdit(panel2, "ZoomEdit", {304, 9, 50, 23});
    placed<QLabel>(panel2, "Label2", "Page #", {366, 13, 58, 16});
    pageEdit_ = placedEdit(panel2, "PageEdit", {426, 9, 40, 23});
    pageLabel_ = placed<QLabel>(panel2, "PageLabel", "Page 1 of 1", {476, 13, 135, 16});
    connect(zoomEdit_, &QLineEdit::editingFinished, this, showingFailures([this] { ZoomEditExit(); }));
    connect(pageEdit_, &QLineEdit::editingFinished, this, showingFailures([this] { PageEditExit(); }));
    // The event filters let FormKeyDown see keys typed into either entry or into the scroll box
    // before those widgets handle them.
    zoomEdit_->installEventFilter(this);
    pageEdit_->installEventFilter(this);

    scrollBox1_ = new TPreviewScrollBox(this);
    scrollBox1_->setObjectName("ScrollBox1");
    // A click on the page takes the focus, so leaving an entry by the mouse applies what was typed
    // there and later keys reach the keyboard table instead of the entry.
    scrollBox1_->setFocusPolicy(Qt::ClickFocus);
    scrollBox1_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel2);
    layout->addWidget(scrollBox1_);

    // The static_cast lets the preview be set up as a TFilePrinter, so both players get the same
    // file stream mode and file name.
    for (TFilePrinter* player : {filePrinter1_.get(), static_cast<TFilePrinter*>(filePreview1_.get())}) {
        player->StreamMode = smFile;
        player->FileName = "TESTE.RPT";
    }
    TFilePreview& preview = *filePreview1_;
    preview.ScrollBox = scrollBox1_;
    // These callbacks keep the page entry, the page label and the zoom entry in step with the
    // preview.
    preview.OnPageChange = [this](TReportComponent&) { FilePreview1PageChange(); };
    preview.OnZoomChange = [this](TReportComponent&) { FilePreview1ZoomChange(); };
    preview.SetZoomFactor(100);
    preview.MarginPercent = 5;
    preview.RulerType = rtBothIn;
    preview.SetShadowDepth(0);
}

TReportPreviewForm::~TReportPreviewForm() = default;

// Each button is a fixed 25 x 25 at y = 8 in the 41-high panel. NoFocus means a click leaves the
// focus where it was, so clicking a button does not end editing in a focused entry.
QToolButton* TReportPreviewForm::AddButton(QWidget* panel, const char* name, const char* glyph, const QString& hint,
                                           int x)
{
    auto* button = new QToolButton(panel);
    button->setObjectName(name);
    button->setGeometry(x, 8, 25, 25);
    button->setIcon(ReportGlyph(glyph));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TReportPreviewForm::showEvent(QShowEvent* event)
{
    // The base show runs first, then FormShow under showingFailures.
    QDialog::showEvent(event);
    showingFailures([this] { FormShow(); })();
}

void TReportPreviewForm::FormShow()
{
    // Start runs only when the preview is not already showing, so showing the window again does
    // not restart it.
    if (!filePreview1_->Showing())
        filePreview1_->Start();
    if (ReportSystem != nullptr)
        ReportSystem->DoPreviewShow(*filePreview1_);
}

void TReportPreviewForm::done(int result)
{
    // Finish runs through runGuarded before PreviewDone is set and the base done closes the
    // window.
    platform::runGuarded([this] { filePreview1_->Finish(); });
    PreviewDone = true;
    QDialog::done(result);
}

void TReportPreviewForm::SBZoomInClick()
{
    filePreview1_->ZoomIn();
}

void TReportPreviewForm::SBZoomOutClick()
{
    filePreview1_->ZoomOut();
}

void TReportPreviewForm::SBZoomPageWidthClick()
{
    filePreview1_->SetZoomFactor(filePreview1_->ZoomPageWidthFactor());
}

void TReportPreviewForm::SBZoomPageClick()
{
    filePreview1_->SetZoomFactor(filePreview1_->ZoomPageFactor());
}

void TReportPreviewForm::SBPrevPageClick()
{
    filePreview1_->PrevPage();
}

void TReportPreviewForm::SBNextPageClick()
{
    filePreview1_->NextPage();
}

// The player prints every copy: once when the printer makes them, else once per copy.
void TReportPreviewForm::SBPrintClick()
{
    // Without a report system, or without soAllowPrintFromPreview, Print does nothing.
    if (ReportSystem == nullptr || !ReportSystem->SystemOptions.contains(soAllowPrintFromPreview))
        return;
    if (ReportSystem->SystemSetups.contains(ssAllowPreviewSetup)) {
        TReportSetupForm setup(this);
        setup.setWindowTitle(QString::fromStdString(ReportSystem->TitleSetup));
        setup.FromPreview = true;
        setup.ReportSystem = ReportSystem;
        setup.FilePrinter = filePrinter1_.get();
        const int result = setup.exec();
        // KeepPrinterSetup is set whichever way the setup window closed, before the result is
        // checked.
        filePrinter1_->KeepPrinterSetup = true;
        if (result != QDialog::Accepted)
            return;
    }
    RunCopies(*filePrinter1_, PlaysEachCopy(filePrinter1_->GetCopies()));
}

void TReportPreviewForm::SBDoneClick()
{
    close();
}

void TReportPreviewForm::FilePreview1PageChange()
{
    const TFilePreview& preview = *filePreview1_;
    // For example, page 3 of 12 puts "3" in the entry and "Page 3 of 12" in the label.
    pageEdit_->setText(QString::number(preview.CurrentPage));
    pageLabel_->setText(QString("Page %1 of %2").arg(preview.CurrentPage).arg(filePreview1_->GetPageCount()));
}

QString TReportPreviewForm::ZoomText() const
{
    // Always one decimal, so 100 reads "100.0" and 87.26 reads "87.3".
    return QString::number(filePreview1_->GetZoomFactor(), 'f', 1);
}

void TReportPreviewForm::FilePreview1ZoomChange()
{
    zoomEdit_->setText(ZoomText());
    // The page is redrawn only once the preview is showing.
    if (filePreview1_->Showing())
        filePreview1_->RedrawPage();
}

// An entry that still reads the page's zoom has nothing to apply, so only visiting it never nudges
// a fitted zoom to its one decimal; what is no number gives way to the zoom there is.
void TReportPreviewForm::ZoomEditExit()
{
    // For example, a fitted zoom of 87.26 shows "87.3"; leaving the entry untouched returns here
    // instead of setting 87.3.
    if (zoomEdit_->text() == ZoomText())
        return;
    bool ok = false;
    const double zoom = zoomEdit_->text().trimmed().toDouble(&ok);
    // Non-numbers, NaN and infinities are rejected, and so is a value equal to the current zoom;
    // in those cases the entry goes back to the current zoom's text.
    if (ok && std::isfinite(zoom) && zoom != filePreview1_->GetZoomFactor())
        filePreview1_->SetZoomFactor(zoom);
    else
        zoomEdit_->setText(ZoomText());
}

void TReportPreviewForm::PageEditExit()
{
    bool ok = false;
    const int page = pageEdit_->text().trimmed().toInt(&ok);
    // Non-numbers, the page already shown, or a preview not yet showing leave the entry as typed
    // and change nothing.
    if (!ok || page == filePreview1_->CurrentPage || !filePreview1_->Showing())
        return;
    // The page is clamped to the page count; with 12 pages, 40 becomes 12 and 0 becomes 1. The max
    // with 1 keeps the clamp bounds ordered when the count is 0.
    filePreview1_->PlayPage(static_cast<std::uint16_t>(std::clamp(page, 1, std::max<int>(filePreview1_->GetPageCount(), 1))));
}

bool TReportPreviewForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier is removed so keypad keys count the same as the main keys.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    const bool plainOrCtrl = held == Qt::NoModifier || held == Qt::ControlModifier;
    const bool ctrl = held == Qt::ControlModifier;
    const bool ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    TPreviewScrollBox& box = *scrollBox1_;
    // Page Up, Up and Left scroll backwards (-1); every other key here scrolls forwards (+1).
    const int back = key == Qt::Key_PageUp || key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!plainOrCtrl)
            return false;
        box.ScrollBy(Qt::Vertical, back * box.PageStep(Qt::Vertical));
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!plainOrCtrl)
            return false;
        // Home goes to 0; End asks for INT_MAX, the largest position an int can hold.
        box.ScrollTo(Qt::Vertical, key == Qt::Key_Home ? 0 : INT_MAX);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!plainOrCtrl)
            return false;
        box.ScrollBy(Qt::Vertical, back * box.LineStep(Qt::Vertical));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right are handled only with Ctrl, which scrolls a line, or Ctrl+Shift, which
        // scrolls a page; plain arrows return false.
        if (ctrl)
            box.ScrollBy(Qt::Horizontal, back * box.LineStep(Qt::Horizontal));
        else if (ctrlShift)
            box.ScrollBy(Qt::Horizontal, back * box.PageStep(Qt::Horizontal));
        return ctrl || ctrlShift;
    default:
        return false;
    }
}

// The window closes through Done or its frame, not by Escape.
void TReportPreviewForm::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event->key(), event->modifiers()))
        return;
    if (event->key() == Qt::Key_Escape) {
        // Ignoring Escape here keeps QDialog from handling it, and QDialog's handling would reject
        // the window.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TReportPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // This filter watches both entries and the scroll box, so the keyboard table works whichever
    // of them has the focus.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
        // A move the table leaves alone does nothing on the page either.
        if (watched == scrollBox1_ && TPreviewScrollBox::IsScrollKey(key->key()))
            return true;
    }
    // Every other event goes on to the base filter unchanged.
    return QDialog::eventFilter(watched, event);
}

} // namespace report
