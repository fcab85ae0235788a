// The transfer window through which every exchange with a reception server runs.
#include "client/window/TfMirrantClient.h"

#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientMessages.h"
#include "client/library/MirrantClientState.h"
#include "client/receipt/ReceiptLayout.h"
#include "client/receipt/ReceiptSaveWindow.h"
#include "client/window/TransferSpeed.h"
#include "report/windows/StockReportWindows.h"
#include "report/windows/qorRelPreviewForm.h"
#include "foundation/qorButton.h"
#include "foundation/qorDialogs.h"
#include "foundation/MessageArt.h"
#include "foundation/StatusPanel.h"
#include "platform/Events.h"
#include "platform/ExceptionHook.h"
#include "platform/ScreenPlacement.h"
#include "platform/Shell.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

namespace client {

namespace {

using foundation::mbNo;
using foundation::mbOK;
using foundation::mbYes;
using foundation::MessageButtons;

// Close asks this before stopping a running transfer.
constexpr const char* EndTransferQuestion = "Você deseja encerrar a transmissão?";

// A label at a fixed position, sized to its text; labels passed a null name get no object name.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A sunken, panel-framed label 17 pixels tall, filled later by ShowApplicant.
QLabel* addStaticText(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* text = new QLabel(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setGeometry(left, top, width, 17);
    return text;
}

} // namespace

TfMirrantClient::TfMirrantClient(QWidget* parent)
    : QDialog(parent), roads_(*this, *this)
{
    setObjectName(QStringLiteral("fMirrantClient"));
    setWindowTitle(QStringLiteral("Mirrant - Recepção e Envio de Formulários"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Fixed at 366 by 316, because every child below is placed by absolute coordinates inside that
    // size.
    setFixedSize(366, 316);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    BuildComponents();
    // Built after BuildComponents, since its callback reaches btnRecibo_.
    receipt_ = std::make_unique<ReceiptLayout>(libraryState());
    // A printed receipt re-enables the button that PrintReceipt disables for a reused receipt.
    receipt_->OnReceiptPrinted = [this] { btnRecibo_->SetEnabled(true); };
    receipt_->rptRecibo.OverridePreview = [this](report::TReportSystem& system, report::TOverrideMode mode,
                                                 report::TOverrideForm& form) {
        rptReciboOverridePreview(system, mode, form);
    };
    // While this window lives, exceptions passed to the hook go to ApplicationException. The hook
    // captures `this`, so the destructor clears it.
    platform::setExceptionHook([this](std::exception_ptr error) { ApplicationException(error); });
    const std::string& help = libraryState().clientHelpFile;
    // helpFile_ stays empty unless the file exists, and then btnAjudaClick and F1 do nothing.
    if (fileExists(help))
        helpFile_ = help;
}

TfMirrantClient::~TfMirrantClient()
{
    // The hook is cleared before disconnecting, so nothing raised during disconnection is routed
    // to a window being destroyed.
    platform::setExceptionHook({});
    roads_.Link().Disconnect();
}

void TfMirrantClient::BuildComponents()
{
    auto* pnlSuperior = new QWidget(this);
    pnlSuperior->setObjectName(QStringLiteral("pnlSuperior"));
    pnlSuperior->setGeometry(0, 0, 366, 55);
    pnlSuperior->setAutoFillBackground(true);
    QPalette blue = pnlSuperior->palette();
    blue.setColor(QPalette::Window, QColor(0, 51, 153));
    blue.setColor(QPalette::WindowText, Qt::white);
    pnlSuperior->setPalette(blue);
    imgLogo_ = new QLabel(pnlSuperior);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->setGeometry(1, 1, 214, 53);
    imgLogo_->setPixmap(QPixmap::fromImage(foundation::TirnLogo({214, 53}, imgLogo_->devicePixelRatioF())));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    bold.setPointSize(10);
    // Three bold lines at x 230, 16 pixels apart. adjustSize runs again because addLabel sized
    // them before the bold font was set.
    for (auto [name, text, top] : {std::tuple{"lblSistema", "Mirrant", 4}, std::tuple{"lblModulo", "Módulo Cliente", 20},
                                   std::tuple{"lblVersao", "versão 1.2", 36}}) {
        QLabel* label = addLabel(pnlSuperior, name, QString::fromUtf8(text), 230, top);
        label->setFont(bold);
        label->adjustSize();
    }

    auto* grbSolicitante = new QGroupBox(QStringLiteral(" Solicitante "), this);
    grbSolicitante->setObjectName(QStringLiteral("grbSolicitante"));
    grbSolicitante->setGeometry(6, 58, 354, 80);
    addLabel(grbSolicitante, nullptr, QStringLiteral("Nome : "), 10, 18);
    addLabel(grbSolicitante, nullptr, QStringLiteral("Identificação : "), 10, 38);
    addLabel(grbSolicitante, nullptr, QStringLiteral("Formulário : "), 10, 58);
    sttNomeSolicitante_ = addStaticText(grbSolicitante, "sttNomeSolicitante", 90, 16, 256);
    sttIDSolicitante_ = addStaticText(grbSolicitante, "sttIDSolicitante", 90, 36, 256);
    sttDocumento_ = addStaticText(grbSolicitante, "sttDocumento", 90, 56, 256);

    auto* grbTransferencia = new QGroupBox(QStringLiteral(" Transferência "), this);
    grbTransferencia->setObjectName(QStringLiteral("grbTransferencia"));
    grbTransferencia->setGeometry(6, 140, 354, 78);
    addLabel(grbTransferencia, nullptr, QStringLiteral("Evolução : "), 10, 18);
    lblBytesEnviados_ = addLabel(grbTransferencia, "lblBytesEnviados", QStringLiteral("0 de 0 bytes"), 90, 18);
    // Placed 5 pixels right of the bytes label; ShowProgress moves it again whenever that label's
    // width changes.
    lblVelocidade_ = addLabel(grbTransferencia, "lblVelocidade", QStringLiteral("(0,0 bits/segundo)"),
                              lblBytesEnviados_->x() + lblBytesEnviados_->width() + 5, 18);
    pbaEvolucao_ = new QProgressBar(grbTransferencia);
    pbaEvolucao_->setObjectName(QStringLiteral("pbaEvolucao"));
    pbaEvolucao_->setRange(0, 100);
    pbaEvolucao_->setValue(0);
    pbaEvolucao_->setTextVisible(false);
    pbaEvolucao_->setGeometry(10, 36, 290, 16);
    lblPercentual_ = addLabel(grbTransferencia, "lblPercentual", QStringLiteral("0 %"), 308, 37);
    addLabel(grbTransferencia, nullptr, QStringLiteral("Tempo restante : "), 10, 56);
    lblTempoRestante_ = addLabel(grbTransferencia, "lblTempoRestante", QStringLiteral("00:00:00"), 100, 56);

    auto* pnlInferior = new QWidget(this);
    pnlInferior->setObjectName(QStringLiteral("pnlInferior"));
    pnlInferior->setGeometry(0, 220, 366, 76);
    // Left edges 86 pixels apart (18, 104, 190 and 276), each button 72 wide.
    btnCancelar_ = MakeButton("btnCancelar", "&Cancelar", "BTN_CANCEL", 18);
    btnRecibo_ = MakeButton("btnRecibo", "&Recibo", "BTN_RECIBO", 104);
    btnFechar_ = MakeButton("btnFechar", "&Fechar", "BTN_FECHAR", 190);
    btnAjuda_ = MakeButton("btnAjuda", "&Ajuda", "BTN_HELP", 276);
    // MakeButton gives the dialog as parent; reparenting keeps each geometry, now read within the
    // lower panel.
    for (foundation::TqorButton* button : {btnCancelar_, btnRecibo_, btnFechar_, btnAjuda_})
        button->setParent(pnlInferior);
    // Cancel waits until EnableCancel turns it on, and Receipt waits until EnableReceipt or a
    // printed receipt does.
    btnCancelar_->SetEnabled(false);
    btnRecibo_->SetEnabled(false);
    btnRecibo_->SetDefault(true);
    btnCancelar_->SetOnClick(platform::guard([this] { btnCancelarClick(); }));
    btnRecibo_->SetOnClick(platform::guard([this] { btnReciboClick(); }));
    btnFechar_->SetOnClick(platform::guard([this] { btnFecharClick(); }));
    btnAjuda_->SetOnClick(platform::guard([this] { btnAjudaClick(); }));

    sbaTransferencia_ = new QStatusBar(this);
    sbaTransferencia_->setObjectName(QStringLiteral("sbaTransferencia"));
    sbaTransferencia_->setSizeGripEnabled(false);
    sbaTransferencia_->setGeometry(0, 296, 366, 20);
    statusPanel_ = new foundation::TStatusPanel(sbaTransferencia_);
    statusPanel_->setObjectName(QStringLiteral("sbaTransferenciaPanel"));
    statusPanel_->setFixedWidth(305);
    sbaTransferencia_->addWidget(statusPanel_);
    StepBar_ = new QProgressBar(sbaTransferencia_);
    StepBar_->setObjectName(QStringLiteral("StepBar"));
    StepBar_->setFixedWidth(50);
    StepBar_->setTextVisible(false);
    StepBar_->setRange(0, 100);
    StepBar_->setValue(0);
    sbaTransferencia_->addPermanentWidget(StepBar_);

    timVelocidade_ = new QTimer(this);
    timVelocidade_->setObjectName(QStringLiteral("timVelocidade"));
    // A one-second tick, so the byte difference in timVelocidadeTimer is a per-second figure.
    timVelocidade_->setInterval(1000);
    connect(timVelocidade_, &QTimer::timeout, this, platform::guard([this] { timVelocidadeTimer(); }));
}

foundation::TqorButton* TfMirrantClient::MakeButton(const char* name, const char* caption, const char* glyph,
                                                    int left)
{
    auto* button = new foundation::TqorButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->SetRaioBotao(30);
    button->SetText(QString::fromUtf8(caption));
    button->SetGlyph(foundation::MessageButtonGlyph(QString::fromLatin1(glyph)));
    // As tall as circle and caption need, centred in the panel: the caption sits under its circle.
    button->setGeometry(left, 15, 72, 46);
    return button;
}

QString TfMirrantClient::StatusText() const
{
    return statusPanel_->Status();
}

// ---- what the roads show and ask ----------------------------------------------------------

void TfMirrantClient::SetStatus(const std::string& text)
{
    statusPanel_->SetStatus(QString::fromStdString(text));
}

void TfMirrantClient::SetStep(int maximum, int position)
{
    // The range is reset on every call, so each caller sets its own maximum.
    StepBar_->setRange(0, maximum);
    StepBar_->setValue(position);
}

void TfMirrantClient::ProcessMessages()
{
    platform::processPendingEvents();
}

void TfMirrantClient::ShowApplicant(const std::string& name, const std::string& id, const std::string& form)
{
    sttNomeSolicitante_->setText(QString::fromStdString(name));
    sttIDSolicitante_->setText(QString::fromStdString(id));
    sttDocumento_->setText(QString::fromStdString(form));
}

void TfMirrantClient::ShowError(const std::string& text, const std::string& details)
{
    foundation::MessageDlgDetails(text, foundation::mkError, MessageButtons({mbOK}), 0, details, false);
}

void TfMirrantClient::ShowWarning(const std::string& text, const std::string& details)
{
    foundation::MessageDlgDetails(text, foundation::mkWarning, MessageButtons({mbOK}), 0, details, false);
}

bool TfMirrantClient::Confirm(const std::string& text)
{
    return foundation::MessageDlg(text, foundation::mkConfirmation, MessageButtons({mbYes, mbNo}), 0)
           == foundation::mrYes;
}

void TfMirrantClient::EnableCancel(bool enabled)
{
    btnCancelar_->SetEnabled(enabled);
}

void TfMirrantClient::EnableReceipt(bool enabled)
{
    btnRecibo_->SetEnabled(enabled);
}

void TfMirrantClient::EnableClose()
{
    btnFechar_->SetEnabled(true);
}

// ---- window events -------------------------------------------------------------------------

void TfMirrantClient::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for starts a road; a spontaneous show from the window system
    // returns here.
    if (event->spontaneous())
        return;
    ShowLogo();
    btnRecibo_->SetEnabled(false);
    // Posted rather than run here, so showEvent returns first and the road starts from customEvent
    // when the event loop delivers the message.
    if (Operation == opReceive)
        platform::postUserMessage(this, WM_RECEIVEFILE);
    else if (Operation == opSend)
        platform::postUserMessage(this, WM_SENDFILE);
}

void TfMirrantClient::ShowLogo()
{
    // The word after the first blank picks the logo: "Org Sul" loads logoTelaSul.bmp from the
    // working directory, and a name without a blank uses the whole name. TIRN, in any case, keeps
    // the built-in logo, and a missing file leaves the logo blank.
    const std::string& name = libraryState().institutionName;
    const auto blank = name.find(' ');
    const std::string word = blank == std::string::npos ? name : name.substr(blank + 1);
    if (QString::fromStdString(word).toUpper() == QStringLiteral("TIRN"))
        return;
    const QString file = QStringLiteral("logoTela") + QString::fromStdString(word) + QStringLiteral(".bmp");
    imgLogo_->setPixmap(QFileInfo::exists(file) ? QPixmap(file) : QPixmap());
}

void TfMirrantClient::customEvent(QEvent* event)
{
    // Only the two road messages are handled here; any other custom event goes on to QDialog.
    const bool send = event->type() == platform::userMessageType(WM_SENDFILE);
    if (!send && event->type() != platform::userMessageType(WM_RECEIVEFILE)) {
        QDialog::customEvent(event);
        return;
    }
    // While the flag is set, Close defers and ApplicationException reports. The road may run the
    // event loop through ProcessMessages, so clicks and closes can arrive mid-road.
    roadRunning_ = true;
    platform::runGuarded([&] { send ? roads_.WMSendFile() : roads_.WMReceiveFile(); });
    roadRunning_ = false;
    // Once the road returns, the speed timer stops and the link is dropped; only then is a close
    // asked for during the road carried out.
    timVelocidade_->stop();
    roads_.Disconnect();
    if (closePending_)
        done(QDialog::Rejected);
}

void TfMirrantClient::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help, like the Ajuda button.
    if (event->key() == Qt::Key_F1) {
        platform::runGuarded([this] { btnAjudaClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfMirrantClient::closeEvent(QCloseEvent* event)
{
    // The event is always ignored so Qt never closes on its own; Close decides, and ends the
    // dialog through done.
    event->ignore();
    platform::runGuarded([this] { Close(); });
}

void TfMirrantClient::reject()
{
    platform::runGuarded([this] { Close(); });
}

void TfMirrantClient::Close()
{
    // A running transfer needs a yes before it is stopped, and a no leaves the window open.
    if (roads_.transferring()) {
        if (!Confirm(EndTransferQuestion))
            return;
        roads_.StopTransfer();
    }
    // The close waits for customEvent, which calls done once the road has returned.
    if (roadRunning_) {
        closePending_ = true;
        return;
    }
    done(QDialog::Rejected);
}

void TfMirrantClient::ApplicationException(std::exception_ptr error)
{
    // A failure of the receipt's windows is the receipt's, not the transfer's: its result stands.
    if (receiptRunning_) {
        ShowError(platform::exceptionMessage(error), {});
        return;
    }
    // A road still at result 0 (the receive road until its transfer returns) would otherwise drop
    // its failure and end as if it had succeeded; outside a road there is nothing to report.
    if (ResultCode == 0 && !roadRunning_)
        return;
    // Reached during a road, or after one has set a non-zero ResultCode; the roads report the
    // failure.
    roads_.UnexpectedFailure(platform::exceptionMessage(error));
}

// ---- buttons and timer ---------------------------------------------------------------------

void TfMirrantClient::btnCancelarClick()
{
    roads_.Cancel();
}

void TfMirrantClient::btnFecharClick()
{
    Close();
}

void TfMirrantClient::btnAjudaClick()
{
    if (!helpFile_.empty())
        platform::shell().showHelp(helpFile_, "Contents");
}

void TfMirrantClient::btnReciboClick()
{
    PrintComReceipt("");
}

void TfMirrantClient::PrintReceipt(bool reused)
{
    // For a reused receipt, the status and the disabled button are painted before the report runs.
    if (reused) {
        SetStatus(messages::ViewingReceipt);
        btnRecibo_->SetEnabled(false);
        platform::processPendingEvents();
    }
    // The receipt always goes to the preview, whatever the report's own default is.
    receipt_->rptRecibo.DefaultDest = report::rdPreview;
    InstallReceiptSaveWindow();
    {
        // Sets receiptRunning_ for the report's run and clears it on every exit, exceptions
        // included, so ApplicationException shows receipt failures without passing them to the
        // roads.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(receiptRunning_);
        try {
            receipt_->rptRecibo.Execute();
        } catch (const std::exception& error) {
            ShowError(error.what(), {});
        }
    }
    if (reused) {
        SetStatus("");
        platform::processPendingEvents();
    }
}

void TfMirrantClient::rptReciboOverridePreview(report::TReportSystem& system, report::TOverrideMode mode,
                                               report::TOverrideForm& form)
{
    platform::processPendingEvents();
    // Used only in show and wait, when `form` already holds the window made at create.
    auto* preview = static_cast<report::TfqorRelPreviewForm*>(form.get());
    const bool modal = system.SystemOptions.contains(report::soPreviewModal);
    switch (mode) {
    case report::omCreate: {
        auto window = std::make_unique<report::TfqorRelPreviewForm>(this, system);
        system.Tag = 1;
        window->setWindowTitle(QString::fromStdString(system.TitlePreview));
        window->resize(system.SystemPreview.FormWidth, system.SystemPreview.FormHeight);
        // Centred on the screen, and made to fit it, by the window itself when it is shown.
        window->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        // Maximised and minimised states carry over to the window; any other state leaves it
        // normal.
        if (system.SystemPreview.FormState == report::wsMaximized)
            window->setWindowState(Qt::WindowMaximized);
        else if (system.SystemPreview.FormState == report::wsMinimized)
            window->setWindowState(Qt::WindowMinimized);
        // Ownership moves into `form`, and omFree destroys the window later.
        form = std::move(window);
        break;
    }
    case report::omShow:
        system.SetUpPreview(*preview->FilePrinter1, *preview->FilePreview1);
        // A modal preview blocks in exec until it is closed; a modeless one is shown, and the wait
        // step runs afterwards.
        if (modal)
            preview->exec();
        else
            preview->show();
        break;
    case report::omWait:
        // A modal preview was already closed when exec returned, so there is nothing to wait for.
        if (modal)
            break;
        preview->PreviewDone = false;
        // PreviewDone is reset first, so a value left from an earlier preview cannot end the wait
        // at once.
        report::WaitForWindow(*preview, preview->PreviewDone);
        break;
    case report::omFree:
        form.reset();
        break;
    }
}

void TfMirrantClient::EnableSpeedTimer(bool enabled)
{
    if (enabled)
        timVelocidade_->start();
    else
        timVelocidade_->stop();
}

void TfMirrantClient::timVelocidadeTimer()
{
    // Bytes moved since the last one-second tick, so the speed is in bytes per second.
    const std::int64_t moved = SentBytes - LastSentBytes;
    // With no progress, the remaining time shows as unknown, the speed label keeps its last text,
    // and LastSentBytes is not moved.
    if (moved == 0) {
        lblTempoRestante_->setText(QStringLiteral("??:??:??"));
        platform::processPendingEvents();
        return;
    }
    lblTempoRestante_->setText(QString::fromStdString(RemainingTimeText(TotalBytes, SentBytes, moved)));
    lblVelocidade_->setText(QString::fromStdString(SpeedText(moved)));
    lblVelocidade_->adjustSize();
    LastSentBytes = SentBytes;
    platform::processPendingEvents();
}

void TfMirrantClient::SetTotalBytes(std::int64_t bytes)
{
    // A new transfer starts the counters, the bar and the pacer from zero.
    SentBytes = 0;
    LastSentBytes = 0;
    TotalBytes = bytes;
    pbaEvolucao_->setValue(0);
    progressPacer_.restart();
}

void TfMirrantClient::UpdateProgress(std::int64_t bytes)
{
    // Stored even when the update is not painted, so the speed timer and ProgressEnded see the
    // latest count.
    SentBytes = bytes;
    if (!progressPacer_.due(bytes, TotalBytes))
        return;
    ShowProgress();
    platform::processPendingEvents();
}

void TfMirrantClient::ProgressEnded()
{
    // Paints the last count only when the pacer held it back, so a transfer that stops short shows
    // where it stopped.
    if (progressPacer_.behind())
        ShowProgress();
}

void TfMirrantClient::ShowProgress()
{
    const std::int64_t bytes = SentBytes;
    lblBytesEnviados_->setText(QString::number(bytes) + QStringLiteral(" de ") + QString::number(TotalBytes));
    lblBytesEnviados_->adjustSize();
    lblVelocidade_->move(lblBytesEnviados_->x() + lblBytesEnviados_->width() + 5, lblVelocidade_->y());
    // For example, 250 of 1000 bytes gives 25. A fraction is truncated, a total of 0 gives 0, and
    // the clamp keeps a count beyond the total at 100.
    const int percent = TotalBytes > 0 ? static_cast<int>(static_cast<double>(bytes) / TotalBytes * 100.0) : 0;
    pbaEvolucao_->setValue(std::clamp(percent, 0, 100));
    // Read back from the bar, so the label shows the clamped value.
    lblPercentual_->setText(QString::number(pbaEvolucao_->value()) + QStringLiteral(" %"));
    lblPercentual_->adjustSize();
}

} // namespace client
