// The transfer window through which every exchange with a reception server runs.
#pragma once

#include "client/window/ProgressPacer.h"
#include "client/window/TransferConnection.h"
#include "client/window/TransferOrder.h"
#include "client/window/TransferRoads.h"
#include "client/window/TransferView.h"
#include "report/engine/ReportSystem.h"

#include <QDialog>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;

namespace foundation {
class TqorButton;
class TStatusPanel;
}

namespace client {

class ReceiptLayout;

// The exported operations set what the window is to do, show it (or, for the form status,
// call CheckFormStatus without showing it) and read ResultCode afterwards. Once shown, the
// window posts itself the message of its road and runs the whole road from that message.
class TfMirrantClient : public QDialog, public TransferOrder, private TransferView {
    Q_OBJECT
public:
    // WM_USER + n of the messages the window posts itself.
    enum Messages : int { WM_SENDFILE = 6000, WM_RECEIVEFILE = 6001 };

    explicit TfMirrantClient(QWidget* parent = nullptr);
    ~TfMirrantClient() override;

    // The form-status question with operation 5; Status receives the server's answer.
    // Returns the result code (0, 8, 9, 22, 26, 30, 32).
    std::uint8_t CheckFormStatus(std::uint8_t& status) { return roads_.CheckFormStatus(status); }

    // Runs the receipt report for the receipt export: on the open window (`reused`) with
    // "Visualizando recibo. Aguarde..." on the status line and the receipt button disabled while
    // it runs. A failure of the report is shown with its own message.
    void PrintReceipt(bool reused);
    // The receipt's report system and layout.
    ReceiptLayout& Receipt() { return *receipt_; }

    // What the status line shows now.
    QString StatusText() const;
    // The server list and timeouts of this window's connections (tests pin them).
    TransferConnection& Link() { return roads_.Link(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void BuildComponents();
    foundation::TqorButton* MakeButton(const char* name, const char* caption, const char* glyph, int left);
    void ApplicationException(std::exception_ptr error);

    void btnCancelarClick();
    void btnFecharClick();
    void btnAjudaClick();
    void btnReciboClick();
    // The receipt's preview: the in-house preview window, owned by this window, export switched off.
    void rptReciboOverridePreview(report::TReportSystem& system, report::TOverrideMode mode,
                                  report::TOverrideForm& form);
    void timVelocidadeTimer();
    // Paints the byte count, the bar and the percentage of SentBytes.
    void ShowProgress();
    void ShowLogo();
    // Close as the framework does: at once when idle, once the road returns while it runs.
    void Close();

    // TransferView
    void SetStatus(const std::string& text) override;
    void SetStep(int maximum, int position) override;
    void ProcessMessages() override;
    void ShowApplicant(const std::string& name, const std::string& id, const std::string& form) override;
    void SetTotalBytes(std::int64_t bytes) override;
    // Counts the bytes moved; shows them (and keeps the window alive) at the pacer's pace.
    void UpdateProgress(std::int64_t bytes) override;
    void ProgressEnded() override;
    void EnableSpeedTimer(bool enabled) override;
    void ShowError(const std::string& text, const std::string& details) override;
    void ShowWarning(const std::string& text, const std::string& details) override;
    bool Confirm(const std::string& text) override;
    void EnableCancel(bool enabled) override;
    void EnableReceipt(bool enabled) override;
    void EnableClose() override;
    void RunReceipt() override { btnReciboClick(); }
    void CloseWindow() override { Close(); }

    QLabel* imgLogo_ = nullptr;
    QLabel* sttNomeSolicitante_ = nullptr;
    QLabel* sttIDSolicitante_ = nullptr;
    QLabel* sttDocumento_ = nullptr;
    QLabel* lblBytesEnviados_ = nullptr;
    QLabel* lblVelocidade_ = nullptr;
    QLabel* lblTempoRestante_ = nullptr;
    QLabel* lblPercentual_ = nullptr;
    QProgressBar* pbaEvolucao_ = nullptr;
    QStatusBar* sbaTransferencia_ = nullptr;
    foundation::TStatusPanel* statusPanel_ = nullptr;
    QProgressBar* StepBar_ = nullptr;
    QTimer* timVelocidade_ = nullptr;
    foundation::TqorButton* btnCancelar_ = nullptr;
    foundation::TqorButton* btnRecibo_ = nullptr;
    foundation::TqorButton* btnFechar_ = nullptr;
    foundation::TqorButton* btnAjuda_ = nullptr;

    TransferRoads roads_;
    std::unique_ptr<ReceiptLayout> receipt_;
    bool receiptRunning_ = false;
    bool roadRunning_ = false;
    bool closePending_ = false;
    std::int64_t SentBytes = 0;
    std::int64_t TotalBytes = 0;
    std::int64_t LastSentBytes = 0;
    ProgressPacer progressPacer_;
    std::string helpFile_;
};

} // namespace client
