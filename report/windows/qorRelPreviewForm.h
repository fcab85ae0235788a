// The in-house preview window: a report run's pages with zoom and page turning, printing through the print window, and export.
#pragma once

#include "report/engine/ReportExport.h"

#include <QDialog>
#include <memory>
#include <string>

class QComboBox;
class QFileDialog;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QString;
class QStatusBar;
class QToolButton;

namespace report {

class TFilePreview;
class TFilePrinter;
class TPreviewScrollBox;
class TReportSystem;

// Made by a report system's preview hook (TReportSystem::OverridePreview), which drives it
// through the four stages:
//   omCreate  form = std::make_unique<TfqorRelPreviewForm>(owner, system); then its caption and
//             size from system.SystemPreview (the window is 800 x 600 until then).
//   omShow    system.SetUpPreview(*FilePrinter1, *FilePreview1); then exec() with soPreviewModal,
//             else show().
//   omWait    without soPreviewModal: PreviewDone = false, then WaitForWindow(form, PreviewDone)
//             (report/windows/StockReportWindows.h).
//   omFree    form.reset().
// Showing starts the preview at the page width. A print on a printer that saves each job as a
// file (the PDF printer) ends with the status bar saying whether the file was saved. The report
// system's Tag chooses the export:
// 1 switches it off (the receipt), 2 RTF, 4 HTML, 8 report stream, 6, 10, 12 two of them and
// 16 all three; other values offer none.
class TfqorRelPreviewForm : public QDialog {
public:
    TfqorRelPreviewForm(QWidget* owner, TReportSystem& system);
    ~TfqorRelPreviewForm() override;

    // The zoom box's item remembered on entry and after each pick; 4 (page width) after show.
    int ZoomIndex = 4;
    // The file type chosen in the save window and its extension.
    TExportKind ExportKind = ekNone;
    std::string ExportExtension;
    // Kept in the status bar's second panel; nothing advances it.
    QProgressBar* ProgressBar;
    TReportSystem* const ReportSystem;
    // Set when the window closes.
    bool PreviewDone = false;
    // The export selection, the report system's Tag as it was at show.
    int Tag = 0;

    // The player that prints the preview's stream, and the preview itself.
    const std::unique_ptr<TFilePrinter> FilePrinter1;
    const std::unique_ptr<TFilePreview> FilePreview1;

    // The toolbar's actions.
    void SBPrintClick();
    void SBExportClick();
    void SBZoomInClick();
    void SBZoomOutClick();
    void SBZoomPageWidthClick();
    void SBZoomPageClick();
    void SBFirstPageClick();
    void SBPrevPageClick();
    void SBNextPageClick();
    void SBLastPageClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    QWidget* BuildToolbar();
    void BuildStatusBar();
    void BuildPreview();
    QToolButton* SpeedButton(const char* name, const QIcon& glyph, const char* caption, const char* hint);
    void FormShow();
    void FilePreview1PageChange();
    void FilePreview1ZoomChange();
    void ZoomEditEnter();
    void ZoomEditPick(int index);
    void ZoomEditExit();
    void ApplyZoomEntry(const QString& text);
    // The box's reading of the page's zoom, "75 %".
    QString ZoomText() const;
    void PageEditExit();
    // The keyboard table; true when the key was handled (and is then consumed).
    bool FormKeyDown(const QKeyEvent& key);
    void ScrollToTop();
    void dlgSalvarComoTypeChange(int filterIndex);
    void SetStatus(const std::string& text);
    void PrintThroughWindow();
    void SayWhetherSaved(int jobsBefore);

    QWidget* Panel2;
    QToolButton* SBExport;
    QComboBox* ZoomEdit;
    QLineEdit* PageEdit;
    TPreviewScrollBox* ScrollBox1;
    QStatusBar* sbaStatus;
    QLabel* StatusPanel;
    QFileDialog* dlgSalvarComo;
};

} // namespace report
