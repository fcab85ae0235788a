// The stock status window: what the running report is doing, with a button to cancel it or to confirm its end.
#pragma once

#include "report/engine/ReportBase.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace report {

class TReportSystem;

class TReportStatusForm : public QDialog {
public:
    // Cancel stops the running report; OK confirms a finished one.
    enum TButtonKind { bkCancel, bkOK };

    explicit TReportStatusForm(QWidget* parent = nullptr);
    ~TReportStatusForm() override;

    TReportSystem* ReportSystem = nullptr;
    // Set by the OK button; the report system waits for it with soWaitForOK.
    bool Done = false;

    // Where the running report writes its status text (the window's StatusLabel).
    TStatusLabel& Status();
    void SetButtonKind(TButtonKind kind);
    TButtonKind ButtonKind() const { return kind_; }
    // Cancel: aborts the report system's current report, when there is one. OK: sets Done. The
    // window stays open either way; the report system frees it.
    void CancelButtonClick();

    // Escape and the window's close request act as the button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class LabelStatus;

    QLabel* statusLabel_;
    QPushButton* cancelButton_;
    std::unique_ptr<LabelStatus> status_;
    TButtonKind kind_ = bkCancel;
};

} // namespace report
