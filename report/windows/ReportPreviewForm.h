// The stock preview window: a recorded report shown page by page, zoomed, scrolled and printed.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace report {

class TFilePreview;
class TFilePrinter;
class TPreviewScrollBox;
class TReportSystem;

// FilePreview1 draws into ScrollBox1; FilePrinter1 prints the same stream. Both read the stream
// the report system hands them (the stock handler assigns its filer settings before the show).
// Shown modally or not; closing it finishes the preview and sets PreviewDone.
class TReportPreviewForm : public QDialog {
public:
    explicit TReportPreviewForm(QWidget* parent = nullptr);
    ~TReportPreviewForm() override;

    TReportSystem* ReportSystem = nullptr;
    bool PreviewDone = false;

    TFilePrinter& FilePrinter1() { return *filePrinter1_; }
    TFilePreview& FilePreview1() { return *filePreview1_; }
    TPreviewScrollBox& ScrollBox1() { return *scrollBox1_; }

    void SBZoomInClick();
    void SBZoomOutClick();
    void SBZoomPageWidthClick();
    void SBZoomPageClick();
    void SBPrevPageClick();
    void SBNextPageClick();
    // With soAllowPrintFromPreview: the page-range setup (with ssAllowPreviewSetup), then every copy.
    void SBPrintClick();
    void SBDoneClick();
    void ZoomEditExit();
    void PageEditExit();
    // The keyboard table; true when the key was handled (and is consumed).
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* AddButton(QWidget* panel, const char* name, const char* glyph, const QString& hint, int x);
    void FormShow();
    void FilePreview1PageChange();
    void FilePreview1ZoomChange();
    // The entry's reading of the page's zoom, "100.0".
    QString ZoomText() const;

    TPreviewScrollBox* scrollBox1_;
    QLineEdit* zoomEdit_;
    QLineEdit* pageEdit_;
    QLabel* pageLabel_;
    std::unique_ptr<TFilePrinter> filePrinter1_;
    std::unique_ptr<TFilePreview> filePreview1_;
};

} // namespace report
