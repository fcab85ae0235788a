// The transfer window through which every exchange with a reception server runs.
#include "client/window/TfMirrantClient.h"

#include "client/MirrantClient.h"
#include "client/configuration/MirrantProtocolManager.h"
#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientMessages.h"
#include "client/library/MirrantClientState.h"
#include "client/receipt/ReceiptLayout.h"
#include "client/receipt/ReceiptSaveWindow.h"
#include "client/transport/TransportErrors.h"
#include "client/window/TransferBlocks.h"
#include "client/window/TransferSpeed.h"
#include "report/windows/StockReportWindows.h"
#include "report/windows/qorRelPreviewForm.h"
#include "foundation/GeneralUtilities.h"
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
#include <filesystem>

namespace client {

namespace {

using foundation::mbNo;
using foundation::mbOK;
using foundation::mbYes;
using foundation::MessageButtons;
using foundation::TMessageKind;
using platform::Variant;

constexpr const char* Validating = "Validando o arquivo %s. Aguarde...";
constexpr const char* Protocolling = "Protocolando %s o %s do arquivo. Aguarde...";
constexpr const char* SentWithSuccess = "Arquivo enviado com sucesso.";
constexpr const char* StartingTransfer = "Iniciando a transmissão. Aguarde...";
constexpr const char* SendingData = "Enviando dados. Aguarde...";
constexpr const char* ReceivingData = "Recebendo dados. Aguarde...";
constexpr const char* ReceiveCancelled = "A recepção dos dados foi cancelada.";
constexpr const char* ToSendTheFile = "enviar o arquivo.";
constexpr const char* EndTransferQuestion = "Você deseja encerrar a transmissão?";
constexpr const char* SendAborted = "O envio dos dados será abortado";
constexpr const char* ReceiveAborted = "A busca dos dados será abortada";
constexpr const char* HeaderWorkFolder = "criar o diretório temporário de trabalho. Esta operação será cancelada.";
constexpr const char* HeaderExtraction =
    "extrair o arquivo de header durante validação do arquivo a ser enviado. Esta operação será cancelada.";
constexpr const char* HeaderProcessing =
    "processar o arquivo de header durante validação do arquivo a ser enviado. Esta operação será cancelada.";

constexpr const char* NotAcceptingDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) o servidor de arquivos está em "
    "manutenção;\r\nb) o computador d%s está em manutenção.\r\nSe você desejar, pode tentar executar esta operação "
    "mais tarde.";
constexpr const char* ConnectionFailedDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
    "congestionada e a conexão com o computador d%s não pôde ser realizada;\r\nb) o computador d%s não está "
    "aceitando conexões ou está congestionado neste momento;\r\nc) por questões de configuração da rede na qual "
    "seu computador está conectado, não será possível conectar diretamente com o computador d%s;\r\nd) seu "
    "computador não está conectado na Internet.\r\nNos casos 'a' e 'b' você pode tentar executar esta operação "
    "mais tarde. No caso 'c', consulte o pessoal do suporte de sua rede.";
constexpr const char* NetworkSupportDetails =
    "O módulo de envio/recepção de formulários necessita do suporte de rede adequado (Winsock2) para trabalhar "
    "corretamente. Para obter a atualização do suporte de rede ou em caso de dúvida na sua instalação, entre em "
    "contato com %s.";
constexpr const char* CommunicationDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
    "congestionada e a conexão com o computador d%s foi interrompida; \r\nb) a conexão com o computador d%s ficou "
    "inativa por muito tempo e foi interrompida; \r\nc) ocorreu um erro durante o processamento desta operação no "
    "computador d%s.\r\nSe você desejar, pode tentar executar esta operação mais tarde.\r\n\r\nDescrição do erro: "
    "%s.";

// Codes after which a road closes the window by itself.
bool closesAfterSend(std::uint8_t code)
{
    return code == 1 || code == 6 || code == 8 || code == 9 || code == 15 || code == 22 || code == 26;
}

bool closesAfterReceive(std::uint8_t code)
{
    return code == 1 || code == 5 || code == 7 || code == 8 || code == 9 || code == 15 || code == 22 || code == 26;
}

void message(TMessageKind kind, const std::string& text)
{
    foundation::MessageDlg(text, kind, MessageButtons({mbOK}), 0);
}

void messageWithDetails(TMessageKind kind, const std::string& text, const std::string& details)
{
    foundation::MessageDlgDetails(text, kind, MessageButtons({mbOK}), 0, details, false);
}

const std::string& institution()
{
    return libraryState().institutionName;
}

// The array the server gives back to Protocolate must still be the 14 protocol elements.
bool isProtocolData(const Variant& data)
{
    return data.isArray() && data.lowBound() == 1 && data.highBound() == ProtocolDataCount;
}

bool asksErasure(const Variant& clientInfo)
{
    if (!clientInfo.isArray() || clientInfo.lowBound() > 14 || clientInfo.highBound() < 14)
        return false;
    const Variant erase = clientInfo.get(14);
    return erase.type() == platform::varBoolean && erase.toBool();
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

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
    : QDialog(parent),
      link_(libraryState(), ConnectionHooks{[this](const std::string& text) { SetStatus(text); },
                                            [] { platform::processPendingEvents(); },
                                            [this](int maximum, int position) { SetStep(maximum, position); }})
{
    setObjectName(QStringLiteral("fMirrantClient"));
    setWindowTitle(QStringLiteral("Mirrant - Recepção e Envio de Formulários"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(366, 316);
    platform::keepOnScreen(*this, platform::ScreenPosition::Centred);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    BuildComponents();
    receipt_ = std::make_unique<ReceiptLayout>(libraryState());
    receipt_->OnReceiptPrinted = [this] { btnRecibo_->SetEnabled(true); };
    receipt_->rptRecibo.OverridePreview = [this](report::TReportSystem& system, report::TOverrideMode mode,
                                                 report::TOverrideForm& form) {
        rptReciboOverridePreview(system, mode, form);
    };
    LocalAddress = foundation::GetLocalIPAddress();
    platform::setExceptionHook([this](std::exception_ptr error) { ApplicationException(error); });
    const std::string& help = libraryState().clientHelpFile;
    if (fileExists(help))
        helpFile_ = help;
}

TfMirrantClient::~TfMirrantClient()
{
    platform::setExceptionHook({});
    link_.Disconnect();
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
    btnCancelar_ = MakeButton("btnCancelar", "&Cancelar", "BTN_CANCEL", 18);
    btnRecibo_ = MakeButton("btnRecibo", "&Recibo", "BTN_RECIBO", 104);
    btnFechar_ = MakeButton("btnFechar", "&Fechar", "BTN_FECHAR", 190);
    btnAjuda_ = MakeButton("btnAjuda", "&Ajuda", "BTN_HELP", 276);
    for (foundation::TqorButton* button : {btnCancelar_, btnRecibo_, btnFechar_, btnAjuda_})
        button->setParent(pnlInferior);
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

void TfMirrantClient::SetStatus(const std::string& text)
{
    statusPanel_->SetStatus(QString::fromStdString(text));
}

void TfMirrantClient::SetStep(int maximum, int position)
{
    StepBar_->setRange(0, maximum);
    StepBar_->setValue(position);
}

std::string TfMirrantClient::FormDescription() const
{
    return FormName + " (" + FormVersion + ")";
}

// ---- window events -------------------------------------------------------------------------

void TfMirrantClient::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ShowLogo();
    btnRecibo_->SetEnabled(false);
    if (Operation == opReceive)
        platform::postUserMessage(this, WM_RECEIVEFILE);
    else if (Operation == opSend)
        platform::postUserMessage(this, WM_SENDFILE);
}

void TfMirrantClient::ShowLogo()
{
    const std::string& name = institution();
    const auto blank = name.find(' ');
    const std::string word = blank == std::string::npos ? name : name.substr(blank + 1);
    if (QString::fromStdString(word).toUpper() == QStringLiteral("TIRN"))
        return;
    const QString file = QStringLiteral("logoTela") + QString::fromStdString(word) + QStringLiteral(".bmp");
    imgLogo_->setPixmap(QFileInfo::exists(file) ? QPixmap(file) : QPixmap());
}

void TfMirrantClient::customEvent(QEvent* event)
{
    const bool send = event->type() == platform::userMessageType(WM_SENDFILE);
    if (!send && event->type() != platform::userMessageType(WM_RECEIVEFILE)) {
        QDialog::customEvent(event);
        return;
    }
    roadRunning_ = true;
    platform::runGuarded([&] { send ? WMSendFile() : WMReceiveFile(); });
    roadRunning_ = false;
    timVelocidade_->stop();
    Disconnect();
    if (closePending_)
        done(QDialog::Rejected);
}

void TfMirrantClient::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        platform::runGuarded([this] { btnAjudaClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfMirrantClient::closeEvent(QCloseEvent* event)
{
    event->ignore();
    platform::runGuarded([this] { Close(); });
}

void TfMirrantClient::reject()
{
    platform::runGuarded([this] { Close(); });
}

void TfMirrantClient::Close()
{
    if (Transferring) {
        if (foundation::MessageDlg(EndTransferQuestion, foundation::mkConfirmation, MessageButtons({mbYes, mbNo}), 0)
            != foundation::mrYes)
            return;
        // Leaving the transfer stops it, as Cancelar does.
        Cancelled = true;
        Transferring = false;
    }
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
        message(foundation::mkError, platform::exceptionMessage(error));
        return;
    }
    // A road still at result 0 (the receive road until its transfer returns) would otherwise drop
    // its failure and end as if it had succeeded; outside a road there is nothing to report.
    if (ResultCode == 0 && !roadRunning_)
        return;
    ResultCode = MIRRANT_UNEXPECTED_FAILURE;
    if (Operation == opSend || Operation == opReceive) {
        const std::string& name = institution();
        messageWithDetails(foundation::mkError,
                           messages::fill(messages::CommunicationFailed,
                                          {name, Operation == opSend ? SendAborted : ReceiveAborted}),
                           messages::fill(CommunicationDetails,
                                          {name, name, name, platform::exceptionMessage(error)}));
    }
    Transferring = false;
    Close();
}

// ---- buttons and timer ---------------------------------------------------------------------

void TfMirrantClient::btnCancelarClick()
{
    Cancelled = true;
    if (Operation == opReceive) {
        SetStatus(ReceiveCancelled);
        platform::processPendingEvents();
        try {
            if (asksErasure(ClientInfo) && link_.Connected()) {
                Variant name(TransferFileName);
                link_.Server().EraseFile(name);
            }
        } catch (const std::exception&) {
            // The server keeps its copy; the user asked to stop, not to be told.
        }
    }
    Transferring = false;
    Close();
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
    if (reused) {
        SetStatus(messages::ViewingReceipt);
        btnRecibo_->SetEnabled(false);
        platform::processPendingEvents();
    }
    receipt_->rptRecibo.DefaultDest = report::rdPreview;
    InstallReceiptSaveWindow();
    {
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(receiptRunning_);
        try {
            receipt_->rptRecibo.Execute();
        } catch (const std::exception& error) {
            message(foundation::mkError, error.what());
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
        if (system.SystemPreview.FormState == report::wsMaximized)
            window->setWindowState(Qt::WindowMaximized);
        else if (system.SystemPreview.FormState == report::wsMinimized)
            window->setWindowState(Qt::WindowMinimized);
        form = std::move(window);
        break;
    }
    case report::omShow:
        system.SetUpPreview(*preview->FilePrinter1, *preview->FilePreview1);
        if (modal)
            preview->exec();
        else
            preview->show();
        break;
    case report::omWait:
        if (modal)
            break;
        preview->PreviewDone = false;
        report::WaitForWindow(*preview, preview->PreviewDone);
        break;
    case report::omFree:
        form.reset();
        break;
    }
}

void TfMirrantClient::timVelocidadeTimer()
{
    const std::int64_t moved = SentBytes - LastSentBytes;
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
    TotalBytes = bytes;
    pbaEvolucao_->setValue(0);
    progressPacer_.restart();
}

void TfMirrantClient::UpdateProgress(std::int64_t bytes)
{
    SentBytes = bytes;
    if (!progressPacer_.due(bytes, TotalBytes))
        return;
    ShowProgress();
    platform::processPendingEvents();
}

void TfMirrantClient::ShowProgress()
{
    const std::int64_t bytes = SentBytes;
    lblBytesEnviados_->setText(QString::number(bytes) + QStringLiteral(" de ") + QString::number(TotalBytes));
    lblBytesEnviados_->adjustSize();
    lblVelocidade_->move(lblBytesEnviados_->x() + lblBytesEnviados_->width() + 5, lblVelocidade_->y());
    const int percent = TotalBytes > 0 ? static_cast<int>(static_cast<double>(bytes) / TotalBytes * 100.0) : 0;
    pbaEvolucao_->setValue(std::clamp(percent, 0, 100));
    lblPercentual_->setText(QString::number(pbaEvolucao_->value()) + QStringLiteral(" %"));
    lblPercentual_->adjustSize();
}

// ---- connection, shared by every operation ---------------------------------------------------

std::uint8_t TfMirrantClient::Connect()
{
    const std::string bareName = std::filesystem::path(TransferFileName).filename().string();
    const TransferDescription transfer{FormType, FormVersion, Operation == opFormStatus ? "" : bareName,
                                       static_cast<double>(Operation == opSend ? FileSize : 0), Operation,
                                       LocalAddress};
    return link_.Connect(transfer);
}

void TfMirrantClient::Disconnect()
{
    if (link_.Disconnect())
        btnFechar_->SetEnabled(true);
}

std::uint8_t TfMirrantClient::ConnectFailure(std::uint8_t connectCode, const char* transferring, const char* formAction)
{
    const std::string& name = institution();
    auto shown = [this](TMessageKind kind, const std::string& text) {
        SetStatus(text);
        message(kind, text);
    };
    switch (connectCode) {
    case 1:
        Disconnect();
        SetStatus(messages::NotAcceptingConnections);
        messageWithDetails(foundation::mkWarning, messages::NotAcceptingConnections,
                           messages::fill(NotAcceptingDetails, {name}));
        return MIRRANT_NOT_ACCEPTING_CONNECTIONS;
    case 3: case 4: case 13:
        // Whichever direction the server refuses, this road cannot run now.
        Disconnect();
        shown(foundation::mkWarning,
              messages::fill(messages::ServerNotTransferring, {name, transferring, messages::Files}));
        return Operation == opSend ? MIRRANT_SERVER_NOT_RECEIVING : MIRRANT_SERVER_NOT_SENDING;
    case 6: case 14:
        Disconnect();
        shown(foundation::mkWarning, messages::fill(messages::FormNotReceived, {FormDescription(), formAction, name}));
        return connectCode == 6 ? MIRRANT_FORM_NOT_RECEIVED : MIRRANT_FORM_NOT_RECEIVED_AGAIN;
    case 7:
        shown(foundation::mkError, messages::ServerListFailed);
        return MIRRANT_SERVER_LIST_FAILED;
    case 8:
        messageWithDetails(foundation::mkError, messages::fill(messages::ConnectionFailed, {name}),
                           messages::fill(ConnectionFailedDetails, {name, name, name}));
        return MIRRANT_CONNECTION_FAILED;
    case 10:
        messageWithDetails(foundation::mkError, messages::NetworkSupportMissing,
                           messages::fill(NetworkSupportDetails, {name}));
        return MIRRANT_NETWORK_SUPPORT_MISSING;
    case 12:
        Disconnect();
        shown(foundation::mkWarning, messages::ServerCongested);
        return MIRRANT_SERVER_CONGESTED;
    case 15:
        Disconnect();
        shown(foundation::mkWarning, messages::fill(messages::FormCheckFailed, {FormDescription()}));
        return MIRRANT_SERVER_FORM_CHECK_FAILED;
    default:
        return MIRRANT_OK;
    }
}

std::uint8_t TfMirrantClient::ReportBlockOutcome(const BlockOutcome& outcome, const char* failureFormat)
{
    if (outcome.code == MIRRANT_TRANSFER_FAILED && !outcome.reason.empty()) {
        SetStatus("");
        message(foundation::mkError, messages::fill(failureFormat, {institution(), outcome.reason}));
    }
    return outcome.code;
}

// ---- the send road ---------------------------------------------------------------------------

void TfMirrantClient::WMSendFile()
{
    ResultCode = FileSent(TransferFileName.substr(0, 255));
    switch (ResultCode) {
    case MIRRANT_ALREADY_SENT:
        if (foundation::MessageDlg(messages::AlreadySentQuestion, foundation::mkConfirmation,
                                   MessageButtons({mbYes, mbNo}), 0)
            == foundation::mrYes) {
            btnRecibo_->SetEnabled(true);
            btnReciboClick();
        } else {
            Close();
        }
        return;
    case MIRRANT_WORK_FOLDER_FAILED:
    case MIRRANT_PROTOCOL_EXTRACTION_FAILED:
    case MIRRANT_PROTOCOL_SEARCH_FAILED:
    case MIRRANT_PROTOCOL_UNREADABLE:
        Close();
        return;
    default:
        break;
    }
    if (!ReadHeader())
        return;
    timVelocidade_->start();
    ResultCode = TransmitFile();
    timVelocidade_->stop();
    if (ResultCode == MIRRANT_OK)
        FinishSend();
    else if (closesAfterSend(ResultCode))
        Close();
}

bool TfMirrantClient::ReadHeader()
{
    const std::string bareName = std::filesystem::path(TransferFileName).filename().string();
    TValidationManager validation;
    validation.PackageName = bareName;
    validation.PackagePath = TransferFileName;
    validation.HeaderPath = foundation::WorkFolder() + bareName + "header";
    auto fail = [this](std::uint8_t code, const char* argument) {
        ResultCode = code;
        message(foundation::mkError, messages::fill(messages::ErrorWhile, {argument}));
        Close();
        return false;
    };
    try {
        validation.ExtractHeaderFile();
    } catch (const ECreateDirectoryError&) {
        return fail(MIRRANT_WORK_FOLDER_FAILED, HeaderWorkFolder);
    } catch (const EExpandFileError&) {
        return fail(MIRRANT_HEADER_EXTRACTION_FAILED, HeaderExtraction);
    } catch (const ERenameFileError&) {
        return fail(MIRRANT_HEADER_PROCESSING_FAILED, HeaderProcessing);
    }
    if (!validation.ValidateHeader(1)) {
        ResultCode = MIRRANT_HEADER_INVALID;
        Close();
        return false;
    }
    const FormHeaderValues& header = validation.Header;
    ApplicantName = header.ApplicantName;
    ApplicantId = header.ApplicantId;
    FormName = header.FormName;
    FormType = header.FormType;
    FormVersion = header.FormVersion;
    sttNomeSolicitante_->setText(QString::fromStdString(ApplicantName));
    sttIDSolicitante_->setText(QString::fromStdString(ApplicantId));
    sttDocumento_->setText(QString::fromStdString(FormName + " - " + FormVersion));
    return true;
}

std::uint8_t TfMirrantClient::TransmitFile()
{
    Cancelled = false;
    SentBytes = 0;
    LastSentBytes = 0;
    FileSize = foundation::FileSizeOf(TransferFileName);
    SetTotalBytes(FileSize);
    return RunTransfer(messages::Receiving, messages::Received, messages::SendFailed, &TfMirrantClient::SendData);
}

std::uint8_t TfMirrantClient::RunTransfer(const char* transferring, const char* formAction, const char* failureFormat,
                                          std::uint8_t (TfMirrantClient::*blocks)())
{
    const std::uint8_t code = Connect();
    if (code != 0)
        return ConnectFailure(code, transferring, formAction);
    Transferring = true;
    try {
        link_.ReplicateConfiguration();
    } catch (const std::exception&) {
        SetStatus("");
        Transferring = false;
        message(foundation::mkError,
                messages::fill(failureFormat, {institution(), messages::ClientConfigurationFailed}));
        Close();
        return MIRRANT_CLIENT_CONFIGURATION_FAILED;
    }
    btnCancelar_->SetEnabled(true);
    const std::uint8_t result = (this->*blocks)();
    btnCancelar_->SetEnabled(false);
    return result;
}

std::uint8_t TfMirrantClient::SendData()
{
    SetStatus(StartingTransfer);
    platform::processPendingEvents();
    BlockHooks hooks;
    hooks.started = [this] { SetStatus(SendingData); };
    hooks.progress = [this](std::int64_t bytes) { UpdateProgress(bytes); };
    hooks.cancelled = [this] { return Cancelled; };
    MirrantServer server = link_.Server();
    const BlockOutcome outcome = SendFileBlocks(server, TransferFileName, BlockSize, hooks);
    if (progressPacer_.behind())
        ShowProgress();
    Transferring = false;
    return ReportBlockOutcome(outcome, messages::SendFailed);
}

void TfMirrantClient::ValidationFailed(const char* which)
{
    ResultCode = MIRRANT_VALIDATION_FAILED;
    SetStatus(messages::fill(Validating, {which}));
    message(foundation::mkError, messages::fill(messages::ValidationFailed, {which}));
    Transferring = false;
}

void TfMirrantClient::RemoteProtocolFailed()
{
    ResultCode = MIRRANT_REMOTE_PROTOCOL_FAILED;
    const std::string failed = messages::fill(messages::ProtocolFailed, {messages::Remotely, messages::SendingNoun});
    SetStatus(failed);
    message(foundation::mkError, failed);
    Transferring = false;
}

void TfMirrantClient::FinishSend()
{
    LibraryState& state = libraryState();
    SetStep(3, 0);
    SetStatus(messages::fill(Validating, {messages::Sent}));
    platform::processPendingEvents();
    MirrantServer server = link_.Server();
    try {
        if (!server.ValidFile(0)) {
            ValidationFailed(messages::Sent);
            return;
        }
    } catch (const ETransportError&) {
        ResultCode = MIRRANT_TRANSFER_FAILED;
        SetStatus(messages::fill(messages::ErrorWhile, {ToSendTheFile}));
        message(foundation::mkError,
                messages::fill(messages::SendFailed, {institution(), reasons::SendingFailed}));
        Transferring = false;
        return;
    }
    SetStep(3, 1);
    SetStatus(messages::fill(Protocolling, {messages::Remotely, messages::SendingNoun}));
    platform::processPendingEvents();
    Variant protocol = state.protocolData;
    bool protocolled = false;
    try {
        server.Protocolate(protocol);
        protocolled = isProtocolData(protocol);
    } catch (const ETransportError&) {
    }
    if (!protocolled) {
        RemoteProtocolFailed();
        return;
    }
    state.protocolData = protocol;
    SetStep(3, 2);
    SetStatus(messages::fill(Protocolling, {messages::Locally, messages::SendingNoun}));
    platform::processPendingEvents();
    try {
        TMirrantProtocolManager protocolManager;
        protocolManager.ProtocolData = state.protocolData;
        protocolManager.PackagePath = TransferFileName;
        protocolManager.RegisterProtocol(1, 1);
    } catch (const EProtocolError& error) {
        ResultCode = MIRRANT_LOCAL_PROTOCOL_FAILED;
        SetStatus(messages::fill(messages::ProtocolFailed, {messages::Locally, messages::SendingNoun}));
        message(foundation::mkError, error.what());
        Transferring = false;
        return;
    }
    SetStep(3, 3);
    SetStatus(SentWithSuccess);
    SetStep(3, 0);
    btnRecibo_->SetEnabled(true);
    platform::processPendingEvents();
    if (CloseWhenDone)
        Close();
    else
        btnReciboClick();
}

// ---- the receive road ------------------------------------------------------------------------

void TfMirrantClient::WMReceiveFile()
{
    ApplicantName = ClientInfo.get(11).toText();
    ApplicantId = ClientInfo.get(9).toText();
    FormName = ClientInfo.get(6).toText();
    FormType = ClientInfo.get(5).toText();
    FormVersion = ClientInfo.get(7).toText();
    sttNomeSolicitante_->setText(QString::fromStdString(ApplicantName));
    sttIDSolicitante_->setText(QString::fromStdString(ApplicantId));
    sttDocumento_->setText(QString::fromStdString(FormName));
    timVelocidade_->start();
    ResultCode = ReceiveFile();
    timVelocidade_->stop();
    if (ResultCode == MIRRANT_OK)
        FinishReceive();
    else if (closesAfterReceive(ResultCode))
        Close();
}

void TfMirrantClient::FinishReceive()
{
    SetStep(3, 0);
    SetStatus(messages::fill(Validating, {messages::Received}));
    platform::processPendingEvents();
    if (foundation::FileSizeOf(foundation::ExeFolder() + TransferFileName) != FileSize) {
        ValidationFailed(messages::Received);
        return;
    }
    SetStep(3, 1);
    SetStatus(messages::fill(Protocolling, {messages::Remotely, messages::SendingNoun}));
    platform::processPendingEvents();
    MirrantServer server = link_.Server();
    try {
        server.Protocolate(ClientInfo);
    } catch (const ETransportError&) {
        RemoteProtocolFailed();
        return;
    }
    SetStep(3, 2);
    try {
        if (asksErasure(ClientInfo)) {
            Variant name(TransferFileName);
            server.EraseFile(name);
        }
    } catch (const std::exception&) {
        // The delivery stands whether or not the server drops its copy.
    }
    Close();
}

std::uint8_t TfMirrantClient::ReceiveFile()
{
    Cancelled = false;
    return RunTransfer(messages::Sending, messages::Sent, messages::ReceiveFailed, &TfMirrantClient::ReceiveData);
}

std::uint8_t TfMirrantClient::ReceiveData()
{
    SetStatus(StartingTransfer);
    platform::processPendingEvents();
    ReceiveRequest request{foundation::ExeFolder(), Variant(TransferFileName), ClientInfo, 0};
    BlockHooks hooks;
    hooks.total = [this, &request](std::int64_t bytes) {
        TransferFileName = request.fileName.toText();
        FileSize = bytes;
        SentBytes = 0;
        LastSentBytes = 0;
        SetTotalBytes(bytes);
    };
    hooks.started = [this] { SetStatus(ReceivingData); };
    hooks.progress = [this](std::int64_t bytes) { UpdateProgress(bytes); };
    hooks.cancelled = [this] { return Cancelled; };
    MirrantServer server = link_.Server();
    const BlockOutcome outcome = ReceiveFileBlocks(server, request, BlockSize, hooks);
    if (progressPacer_.behind())
        ShowProgress();
    ClientInfo = request.clientInfo;
    Transferring = false;
    return ReportBlockOutcome(outcome, messages::ReceiveFailed);
}

// ---- form status -----------------------------------------------------------------------------

std::uint8_t TfMirrantClient::CheckFormStatus(std::uint8_t& status)
{
    const std::string description = FormType + " (" + FormVersion + ")";
    auto checkFailed = [&] {
        message(foundation::mkWarning, messages::fill(messages::FormCheckFailed, {description.substr(0, 255)}));
        return MIRRANT_FORM_CHECK_FAILED;
    };
    const std::uint8_t code = Connect();
    std::uint8_t result = MIRRANT_OK;
    switch (code) {
    case 0:
        try {
            status = link_.Server().CheckFormStatus();
        } catch (const ETransportError&) {
            result = checkFailed();
        }
        break;
    case 13:
        status = 4;
        break;
    case 15:
        result = checkFailed();
        break;
    case 1: case 7: case 8: case 10: case 12:
        result = ConnectFailure(code, messages::Receiving, messages::Received);
        break;
    default:
        break;
    }
    Disconnect();
    return result;
}

} // namespace client
