// The stock status window: the running report's status text, and its cancel or OK button.
#include "ReportStatusForm.h"

#include "ReportGlyphs.h"
#include "report/engine/ReportSystem.h"

#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace report {

class TReportStatusForm::LabelStatus : public TStatusLabel {
public:
    explicit LabelStatus(QLabel& label) : label_(label) {}
    void SetCaption(const std::string& caption) override { label_.setText(QString::fromStdString(caption)); }

private:
    QLabel& label_;
};

TReportStatusForm::TReportStatusForm(QWidget* parent)
    : QDialog(parent), statusLabel_(new QLabel(this)), cancelButton_(new QPushButton(this))
{
    setObjectName("ReportStatusForm");
    setWindowTitle("Report Status");
    // A dialog frame with a title and no buttons on it: only the report system closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(361, 113);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);

    statusLabel_->setObjectName("StatusLabel");
    statusLabel_->setGeometry(8, 8, 345, 49);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);

    cancelButton_->setObjectName("CancelButton");
    cancelButton_->setGeometry(136, 72, 89, 27);
    connect(cancelButton_, &QPushButton::clicked, this, platform::guard([this] { CancelButtonClick(); }));
    status_ = std::make_unique<LabelStatus>(*statusLabel_);
    SetButtonKind(bkCancel);
}

TReportStatusForm::~TReportStatusForm() = default;

TStatusLabel& TReportStatusForm::Status()
{
    return *status_;
}

void TReportStatusForm::SetButtonKind(TButtonKind kind)
{
    kind_ = kind;
    cancelButton_->setText(kind == bkCancel ? "Cancel" : "OK");
    cancelButton_->setIcon(ReportGlyph(kind == bkCancel ? "Cancel" : "OK"));
    cancelButton_->setDefault(kind == bkOK);
}

// A cancel after the report ended (or before it began) has nothing to stop.
void TReportStatusForm::CancelButtonClick()
{
    if (kind_ == bkOK) {
        Done = true;
        return;
    }
    if (ReportSystem != nullptr && ReportSystem->CurrentReport != nullptr)
        ReportSystem->CurrentReport->AbortJob();
}

void TReportStatusForm::reject()
{
    CancelButtonClick();
}

void TReportStatusForm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform::runGuarded([this] { CancelButtonClick(); });
}

} // namespace report
