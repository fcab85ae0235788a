// The transfer window's roads: the send, the receive and the form-status question, from connection to close.
#include "client/window/TransferRoads.h"

#include "client/MirrantClient.h"
#include "client/configuration/MirrantProtocolManager.h"
#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"
#include "client/library/MirrantClientLibrary.h"
#include "client/library/MirrantClientMessages.h"
#include "client/library/MirrantClientState.h"
#include "client/transport/TransportErrors.h"
#include "client/window/TransferBlocks.h"
#include "foundation/GeneralUtilities.h"

#include <filesystem>

namespace client {

namespace {

using platform::Variant;

// Filled with messages::Sent or messages::Received as its one %s, by FinishSend, FinishReceive and
// ValidationFailed.
constexpr const char* Validating = "Validando o arquivo %s. Aguarde...";
// The first %s takes messages::Remotely or messages::Locally, and the second takes the noun for
// the operation.
constexpr const char* Protocolling = "Protocolando %s o %s do arquivo. Aguarde...";
constexpr const char* SentWithSuccess = "Arquivo enviado com sucesso.";
constexpr const char* StartingTransfer = "Iniciando a transmissão. Aguarde...";
constexpr const char* SendingData = "Enviando dados. Aguarde...";
constexpr const char* ReceivingData = "Recebendo dados. Aguarde...";
constexpr const char* ReceiveCancelled = "A recepção dos dados foi cancelada.";
// The argument for messages::ErrorWhile when FinishSend's ValidFile call raises a transport error.
constexpr const char* ToSendTheFile = "enviar o arquivo.";
constexpr const char* SendAborted = "O envio dos dados será abortado";
constexpr const char* ReceiveAborted = "A busca dos dados será abortada";
// The three header texts are arguments to messages::ErrorWhile in ReadHeader's fail lambda, one
// for each exception ExtractHeaderFile may raise.
constexpr const char* HeaderWorkFolder = "criar o diretório temporário de trabalho. Esta operação será cancelada.";
constexpr const char* HeaderExtraction =
    "extrair o arquivo de header durante validação do arquivo a ser enviado. Esta operação será cancelada.";
constexpr const char* HeaderProcessing =
    "processar o arquivo de header durante validação do arquivo a ser enviado. Esta operação será cancelada.";

// Details under the warning for connect code 1; its one %s takes the institution's name.
constexpr const char* NotAcceptingDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) o servidor de arquivos está em "
    "manutenção;\r\nb) o computador d%s está em manutenção.\r\nSe você desejar, pode tentar executar esta operação "
    "mais tarde.";
// All three %s take the institution's name; shown under the error for connect code 8.
constexpr const char* ConnectionFailedDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
    "congestionada e a conexão com o computador d%s não pôde ser realizada;\r\nb) o computador d%s não está "
    "aceitando conexões ou está congestionado neste momento;\r\nc) por questões de configuração da rede na qual "
    "seu computador está conectado, não será possível conectar diretamente com o computador d%s;\r\nd) seu "
    "computador não está conectado na Internet.\r\nNos casos 'a' e 'b' você pode tentar executar esta operação "
    "mais tarde. No caso 'c', consulte o pessoal do suporte de sua rede.";
// Shown under the error for connect code 10; its %s takes the institution's name.
constexpr const char* NetworkSupportDetails =
    "O módulo de envio/recepção de formulários necessita do suporte de rede adequado (Winsock2) para trabalhar "
    "corretamente. Para obter a atualização do suporte de rede ou em caso de dúvida na sua instalação, entre em "
    "contato com %s.";
// UnexpectedFailure fills the first three %s with the institution's name and the last with the
// failure's description.
constexpr const char* CommunicationDetails =
    "Este problema pode estar sendo causado por uma das seguintes razões: \r\na) a Internet está muito "
    "congestionada e a conexão com o computador d%s foi interrompida; \r\nb) a conexão com o computador d%s ficou "
    "inativa por muito tempo e foi interrompida; \r\nc) ocorreu um erro durante o processamento desta operação no "
    "computador d%s.\r\nSe você desejar, pode tentar executar esta operação mais tarde.\r\n\r\nDescrição do erro: "
    "%s.";

// Codes after which a road closes the window by itself.
bool closesAfterSend(std::uint8_t code)
{
    // WMSendFile closes the window only for these non-zero results. Any other non-zero result
    // leaves it open, with whatever message the failing step already showed.
    return code == 1 || code == 6 || code == 8 || code == 9 || code == 15 || code == 22 || code == 26;
}

// The receive road's list is the send road's list plus codes 5 and 7.
bool closesAfterReceive(std::uint8_t code)
{
    return code == 1 || code == 5 || code == 7 || code == 8 || code == 9 || code == 15 || code == 22 || code == 26;
}

const std::string& institution()
{
    // Returns a reference into the library state; callers pass it straight into messages::fill as
    // the institution's name.
    return libraryState().institutionName;
}

// The array the server gives back to Protocolate must still be the 14 protocol elements.
bool isProtocolData(const Variant& data)
{
    // Any other shape fails the check and sends FinishSend to RemoteProtocolFailed. That includes
    // a scalar, or an array whose low bound is 0.
    return data.isArray() && data.lowBound() == 1 && data.highBound() == ProtocolDataCount;
}

bool asksErasure(const Variant& clientInfo)
{
    // Element 14 must lie within the bounds before it is read. For example, an array bounded 1..13
    // returns false without calling get(14).
    if (!clientInfo.isArray() || clientInfo.lowBound() > 14 || clientInfo.highBound() < 14)
        return false;
    const Variant erase = clientInfo.get(14);
    // Only a boolean true asks for erasure. Any other type, such as a text "true", does not.
    return erase.type() == platform::varBoolean && erase.toBool();
}

} // namespace

// The hooks capture this, so the link's status, message-pumping and step-bar calls reach this
// object's view. order and view must outlive the object. The local address is read once here and
// sent with every Connect.
TransferRoads::TransferRoads(TransferOrder& order, TransferView& view)
    : order_(order),
      view_(view),
      link_(libraryState(), ConnectionHooks{[this](const std::string& text) { view_.SetStatus(text); },
                                            [this] { view_.ProcessMessages(); },
                                            [this](int maximum, int position) { view_.SetStep(maximum, position); }}),
      LocalAddress(foundation::GetLocalIPAddress())
{
}

// ---- what the user does while a road runs --------------------------------------------------

void TransferRoads::Cancel()
{
    // Set first, so the block loop's cancelled hook reports true at its next check, even while the
    // erase call below is still running.
    Cancelled = true;
    if (order_.Operation == TransferOrder::opReceive) {
        // The status is shown, and messages are pumped, before the remote erase call so that the
        // text is visible while that call runs.
        view_.SetStatus(ReceiveCancelled);
        view_.ProcessMessages();
        try {
            // The erase is attempted only while the link is open; with no connection, no remote
            // call is made.
            if (asksErasure(order_.ClientInfo) && link_.Connected()) {
                Variant name(order_.TransferFileName);
                link_.Server().EraseFile(name);
            }
        } catch (const std::exception&) {
            // The server keeps its copy; the user asked to stop, not to be told.
        }
    }
    // Cleared before CloseWindow, so that transferring() is false and closing does not stop to ask
    // first.
    Transferring = false;
    view_.CloseWindow();
}

void TransferRoads::StopTransfer()
{
    // Unlike Cancel, this neither erases nor closes the window; it only makes the block loop stop
    // and marks the transfer as over.
    Cancelled = true;
    Transferring = false;
}

void TransferRoads::UnexpectedFailure(const std::string& description)
{
    // The result code is set for every operation, but only a send or a receive shows the error;
    // the form-status question gets the code silently.
    order_.ResultCode = MIRRANT_UNEXPECTED_FAILURE;
    if (order_.Operation == TransferOrder::opSend || order_.Operation == TransferOrder::opReceive) {
        const std::string& name = institution();
        view_.ShowError(messages::fill(messages::CommunicationFailed,
                                       {name, order_.Operation == TransferOrder::opSend ? SendAborted : ReceiveAborted}),
                        messages::fill(CommunicationDetails, {name, name, name, description}));
    }
    Transferring = false;
    view_.CloseWindow();
}

// ---- the send road ---------------------------------------------------------------------------

void TransferRoads::WMSendFile()
{
    // At most the first 255 characters of the name are passed to FileSent.
    order_.ResultCode = FileSent(order_.TransferFileName.substr(0, 255));
    switch (order_.ResultCode) {
    case MIRRANT_ALREADY_SENT:
        // Yes runs the receipt without a new transfer. Either answer returns before the header is
        // read.
        if (view_.Confirm(messages::AlreadySentQuestion)) {
            view_.EnableReceipt(true);
            view_.RunReceipt();
        } else {
            view_.CloseWindow();
        }
        return;
    // These results close the window from here with no message of this road's own.
    case MIRRANT_WORK_FOLDER_FAILED:
    case MIRRANT_PROTOCOL_EXTRACTION_FAILED:
    case MIRRANT_PROTOCOL_SEARCH_FAILED:
    case MIRRANT_PROTOCOL_UNREADABLE:
        view_.CloseWindow();
        return;
    default:
        break;
    }
    // A false return means ReadHeader has already set the result and closed the window.
    if (!ReadHeader())
        return;
    // The speed timer runs only while TransmitFile connects, replicates and moves the blocks.
    view_.EnableSpeedTimer(true);
    order_.ResultCode = TransmitFile();
    view_.EnableSpeedTimer(false);
    // MIRRANT_OK continues with validation and protocol. Other codes either close the window or
    // leave it open, according to closesAfterSend.
    if (order_.ResultCode == MIRRANT_OK)
        FinishSend();
    else if (closesAfterSend(order_.ResultCode))
        view_.CloseWindow();
}

bool TransferRoads::ReadHeader()
{
    const std::string bareName = std::filesystem::path(order_.TransferFileName).filename().string();
    TValidationManager validation;
    validation.PackageName = bareName;
    validation.PackagePath = order_.TransferFileName;
    // No separator is added. For example, package "a.dat" gives WorkFolder() + "a.datheader".
    validation.HeaderPath = foundation::WorkFolder() + bareName + "header";
    // The lambda sets the code, shows ErrorWhile with the given text, closes the window and
    // returns false, so each catch can return its result directly.
    auto fail = [this](std::uint8_t code, const char* argument) {
        order_.ResultCode = code;
        view_.ShowError(messages::fill(messages::ErrorWhile, {argument}));
        view_.CloseWindow();
        return false;
    };
    // Only these three exception types are turned into result codes. Any other exception leaves
    // ReadHeader uncaught.
    try {
        validation.ExtractHeaderFile();
    } catch (const ECreateDirectoryError&) {
        return fail(MIRRANT_WORK_FOLDER_FAILED, HeaderWorkFolder);
    } catch (const EExpandFileError&) {
        return fail(MIRRANT_HEADER_EXTRACTION_FAILED, HeaderExtraction);
    } catch (const ERenameFileError&) {
        return fail(MIRRANT_HEADER_PROCESSING_FAILED, HeaderProcessing);
    }
    // An invalid header sets the code and closes the window without a message from this road.
    if (!validation.ValidateHeader(1)) {
        order_.ResultCode = MIRRANT_HEADER_INVALID;
        view_.CloseWindow();
        return false;
    }
    // The header's values feed later steps: Connect sends FormType and FormVersion, and
    // FormDescription uses FormName and the version.
    const FormHeaderValues& header = validation.Header;
    ApplicantName = header.ApplicantName;
    ApplicantId = header.ApplicantId;
    FormName = header.FormName;
    order_.FormType = header.FormType;
    order_.FormVersion = header.FormVersion;
    view_.ShowApplicant(ApplicantName, ApplicantId, FormName + " - " + order_.FormVersion);
    return true;
}

std::uint8_t TransferRoads::TransmitFile()
{
    // Cleared so that a cancel from an earlier road does not stop this send. FileSize is read
    // before Connect because the send's description carries it.
    Cancelled = false;
    FileSize = foundation::FileSizeOf(order_.TransferFileName);
    view_.SetTotalBytes(FileSize);
    // The server's side is named by the opposite verb: a send finds the server receiving.
    return RunTransfer(messages::Receiving, messages::Received, messages::SendFailed, &TransferRoads::SendData);
}

std::uint8_t TransferRoads::RunTransfer(const char* transferring, const char* formAction, const char* failureFormat,
                                        std::uint8_t (TransferRoads::*blocks)())
{
    // A failed connect returns ConnectFailure's code before Transferring is set, so leaving the
    // window does not stop to ask.
    const std::uint8_t code = Connect();
    if (code != 0)
        return ConnectFailure(code, transferring, formAction);
    // Set before replication, so leaving the window during replication asks first.
    Transferring = true;
    try {
        // Any exception from replication ends the road: the status is cleared, the error is shown
        // with ClientConfigurationFailed, and the window closes.
        link_.ReplicateConfiguration();
    } catch (const std::exception&) {
        view_.SetStatus("");
        Transferring = false;
        view_.ShowError(messages::fill(failureFormat, {institution(), messages::ClientConfigurationFailed}));
        view_.CloseWindow();
        return MIRRANT_CLIENT_CONFIGURATION_FAILED;
    }
    view_.EnableCancel(true);
    // The member pointer selects SendData or ReceiveData. Cancelar is enabled only around that
    // block loop.
    const std::uint8_t result = (this->*blocks)();
    view_.EnableCancel(false);
    return result;
}

std::uint8_t TransferRoads::SendData()
{
    view_.SetStatus(StartingTransfer);
    view_.ProcessMessages();
    BlockHooks hooks;
    hooks.started = [this] { view_.SetStatus(SendingData); };
    hooks.progress = [this](std::int64_t bytes) { view_.UpdateProgress(bytes); };
    // The loop polls this flag, which Cancel or StopTransfer set while the view processes
    // messages.
    hooks.cancelled = [this] { return Cancelled; };
    MirrantServer server = link_.Server();
    const BlockOutcome outcome = SendFileBlocks(server, order_.TransferFileName, BlockSize, hooks);
    view_.ProgressEnded();
    // Cleared whatever the outcome, before a failure is reported.
    Transferring = false;
    return ReportBlockOutcome(outcome, messages::SendFailed);
}

void TransferRoads::FinishSend()
{
    LibraryState& state = libraryState();
    // The step bar runs 0 to 3: validation, remote protocol, local protocol, done.
    view_.SetStep(3, 0);
    view_.SetStatus(messages::fill(Validating, {messages::Sent}));
    view_.ProcessMessages();
    MirrantServer server = link_.Server();
    try {
        // ValidFile(0) returning false leads to ValidationFailed, and the window stays open. A
        // transport error gives MIRRANT_TRANSFER_FAILED instead.
        if (!server.ValidFile(0)) {
            ValidationFailed(messages::Sent);
            return;
        }
    } catch (const ETransportError&) {
        order_.ResultCode = MIRRANT_TRANSFER_FAILED;
        view_.SetStatus(messages::fill(messages::ErrorWhile, {ToSendTheFile}));
        view_.ShowError(messages::fill(messages::SendFailed, {institution(), reasons::SendingFailed}));
        Transferring = false;
        return;
    }
    view_.SetStep(3, 1);
    view_.SetStatus(messages::fill(Protocolling, {messages::Remotely, messages::SendingNoun}));
    view_.ProcessMessages();
    // Protocolate receives this variant. state.protocolData is assigned from it only after the
    // shape check passes, so a failed remote protocol leaves the state's protocol data as it was.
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
    view_.SetStep(3, 2);
    view_.SetStatus(messages::fill(Protocolling, {messages::Locally, messages::SendingNoun}));
    view_.ProcessMessages();
    try {
        TMirrantProtocolManager protocolManager;
        protocolManager.ProtocolData = state.protocolData;
        protocolManager.PackagePath = order_.TransferFileName;
        // The register runs on the protocol data the server returned. An EProtocolError's own text
        // is shown as the error.
        protocolManager.RegisterProtocol(1, 1);
    } catch (const EProtocolError& error) {
        order_.ResultCode = MIRRANT_LOCAL_PROTOCOL_FAILED;
        view_.SetStatus(messages::fill(messages::ProtocolFailed, {messages::Locally, messages::SendingNoun}));
        view_.ShowError(error.what());
        Transferring = false;
        return;
    }
    view_.SetStep(3, 3);
    view_.SetStatus(SentWithSuccess);
    // The bar shows 3 of 3, then returns to 0. CloseWhenDone then chooses between closing the
    // window and running the receipt.
    view_.SetStep(3, 0);
    view_.EnableReceipt(true);
    view_.ProcessMessages();
    if (order_.CloseWhenDone)
        view_.CloseWindow();
    else
        view_.RunReceipt();
}

// Shared by both roads. It does not close the window, so the user reads the error and leaves
// through the window.
void TransferRoads::ValidationFailed(const char* which)
{
    order_.ResultCode = MIRRANT_VALIDATION_FAILED;
    view_.SetStatus(messages::fill(Validating, {which}));
    view_.ShowError(messages::fill(messages::ValidationFailed, {which}));
    Transferring = false;
}

void TransferRoads::RemoteProtocolFailed()
{
    order_.ResultCode = MIRRANT_REMOTE_PROTOCOL_FAILED;
    // The same text goes to the status line and to the error message.
    const std::string failed = messages::fill(messages::ProtocolFailed, {messages::Remotely, messages::SendingNoun});
    view_.SetStatus(failed);
    view_.ShowError(failed);
    Transferring = false;
}

// ---- connection, shared by every operation ---------------------------------------------------

std::uint8_t TransferRoads::Connect()
{
    const std::string bareName = std::filesystem::path(order_.TransferFileName).filename().string();
    const bool formStatus = order_.Operation == TransferOrder::opFormStatus;
    // Form status sends an empty file name. Only a send declares a size; a receive learns its size
    // later, through the block loop's total hook.
    const TransferDescription transfer{order_.FormType, order_.FormVersion, formStatus ? "" : bareName,
                                       static_cast<double>(order_.Operation == TransferOrder::opSend ? FileSize : 0),
                                       order_.Operation, LocalAddress};
    return link_.Connect(transfer);
}

void TransferRoads::Disconnect()
{
    // EnableClose is called only when the link actually had a connection to close.
    if (link_.Disconnect())
        view_.EnableClose();
}

std::uint8_t TransferRoads::ConnectFailure(std::uint8_t connectCode, const char* transferring, const char* formAction)
{
    const std::string& name = institution();
    auto warned = [this](const std::string& text) {
        view_.SetStatus(text);
        view_.ShowWarning(text);
    };
    // Codes 7, 8 and 10 show an error without calling Disconnect; the other listed codes close the
    // link, then warn.
    switch (connectCode) {
    case 1:
        Disconnect();
        view_.SetStatus(messages::NotAcceptingConnections);
        view_.ShowWarning(messages::NotAcceptingConnections, messages::fill(NotAcceptingDetails, {name}));
        return MIRRANT_NOT_ACCEPTING_CONNECTIONS;
    case 3: case 4: case 13:
        // Whichever direction the server refuses, this road cannot run now.
        Disconnect();
        warned(messages::fill(messages::ServerNotTransferring, {name, transferring, messages::Files}));
        // A send maps to the server not receiving; a receive or any other operation maps to the
        // server not sending.
        return order_.Operation == TransferOrder::opSend ? MIRRANT_SERVER_NOT_RECEIVING : MIRRANT_SERVER_NOT_SENDING;
    case 6: case 14:
        Disconnect();
        warned(messages::fill(messages::FormNotReceived, {FormDescription(), formAction, name}));
        // Code 6 and code 14 show the same warning but return different results.
        return connectCode == 6 ? MIRRANT_FORM_NOT_RECEIVED : MIRRANT_FORM_NOT_RECEIVED_AGAIN;
    case 7:
        view_.SetStatus(messages::ServerListFailed);
        view_.ShowError(messages::ServerListFailed);
        return MIRRANT_SERVER_LIST_FAILED;
    case 8:
        view_.ShowError(messages::fill(messages::ConnectionFailed, {name}),
                        messages::fill(ConnectionFailedDetails, {name, name, name}));
        return MIRRANT_CONNECTION_FAILED;
    case 10:
        view_.ShowError(messages::NetworkSupportMissing, messages::fill(NetworkSupportDetails, {name}));
        return MIRRANT_NETWORK_SUPPORT_MISSING;
    case 12:
        Disconnect();
        warned(messages::ServerCongested);
        return MIRRANT_SERVER_CONGESTED;
    case 15:
        Disconnect();
        warned(messages::fill(messages::FormCheckFailed, {FormDescription()}));
        return MIRRANT_SERVER_FORM_CHECK_FAILED;
    default:
        // Any code not listed returns MIRRANT_OK with no message.
        return MIRRANT_OK;
    }
}

std::uint8_t TransferRoads::ReportBlockOutcome(const BlockOutcome& outcome, const char* failureFormat)
{
    // A message appears only for MIRRANT_TRANSFER_FAILED with a non-empty reason. Every other code
    // is returned silently.
    if (outcome.code == MIRRANT_TRANSFER_FAILED && !outcome.reason.empty()) {
        view_.SetStatus("");
        view_.ShowError(messages::fill(failureFormat, {institution(), outcome.reason}));
    }
    return outcome.code;
}

std::string TransferRoads::FormDescription() const
{
    // For example, FormName "Form" and version "2" give "Form (2)".
    return FormName + " (" + order_.FormVersion + ")";
}

// ---- the receive road ------------------------------------------------------------------------

void TransferRoads::WMReceiveFile()
{
    // The fields are read from ClientInfo by index: 11 name, 9 identification, 6 form name, 5
    // type, 7 version; asksErasure reads 14.
    const Variant& info = order_.ClientInfo;
    ApplicantName = info.get(11).toText();
    ApplicantId = info.get(9).toText();
    FormName = info.get(6).toText();
    order_.FormType = info.get(5).toText();
    order_.FormVersion = info.get(7).toText();
    view_.ShowApplicant(ApplicantName, ApplicantId, FormName);
    view_.EnableSpeedTimer(true);
    order_.ResultCode = ReceiveFile();
    view_.EnableSpeedTimer(false);
    if (order_.ResultCode == MIRRANT_OK)
        FinishReceive();
    else if (closesAfterReceive(order_.ResultCode))
        view_.CloseWindow();
}

void TransferRoads::FinishReceive()
{
    view_.SetStep(3, 0);
    view_.SetStatus(messages::fill(Validating, {messages::Received}));
    view_.ProcessMessages();
    // The file is looked up under ExeFolder with the name the total hook may have replaced. Its
    // size must equal the total the server announced.
    if (foundation::FileSizeOf(foundation::ExeFolder() + order_.TransferFileName) != FileSize) {
        ValidationFailed(messages::Received);
        return;
    }
    view_.SetStep(3, 1);
    view_.SetStatus(messages::fill(Protocolling, {messages::Remotely, messages::SendingNoun}));
    view_.ProcessMessages();
    MirrantServer server = link_.Server();
    try {
        // The server is asked to protocol the ClientInfo that ReceiveData replaced with the
        // request's clientInfo after the loop.
        server.Protocolate(order_.ClientInfo);
    } catch (const ETransportError&) {
        RemoteProtocolFailed();
        return;
    }
    view_.SetStep(3, 2);
    try {
        // A failed erase is ignored, and the window closes either way.
        if (asksErasure(order_.ClientInfo)) {
            Variant name(order_.TransferFileName);
            server.EraseFile(name);
        }
    } catch (const std::exception&) {
        // The delivery stands whether or not the server drops its copy.
    }
    view_.CloseWindow();
}

std::uint8_t TransferRoads::ReceiveFile()
{
    // Cleared so that an earlier cancel does not stop this receive. The server's side is named
    // sending, since the client receives.
    Cancelled = false;
    return RunTransfer(messages::Sending, messages::Sent, messages::ReceiveFailed, &TransferRoads::ReceiveData);
}

std::uint8_t TransferRoads::ReceiveData()
{
    view_.SetStatus(StartingTransfer);
    view_.ProcessMessages();
    // The request is local. The total hook captures it by reference, so that hook is valid only
    // during ReceiveFileBlocks.
    ReceiveRequest request{foundation::ExeFolder(), Variant(order_.TransferFileName), order_.ClientInfo, 0};
    BlockHooks hooks;
    // The file name the server gives is taken into the order before the sizes are set, so
    // FinishReceive checks the file it names.
    hooks.total = [this, &request](std::int64_t bytes) {
        order_.TransferFileName = request.fileName.toText();
        FileSize = bytes;
        view_.SetTotalBytes(bytes);
    };
    hooks.started = [this] { view_.SetStatus(ReceivingData); };
    hooks.progress = [this](std::int64_t bytes) { view_.UpdateProgress(bytes); };
    hooks.cancelled = [this] { return Cancelled; };
    MirrantServer server = link_.Server();
    const BlockOutcome outcome = ReceiveFileBlocks(server, request, BlockSize, hooks);
    view_.ProgressEnded();
    // ClientInfo takes the request's value after the loop, whatever the outcome.
    order_.ClientInfo = request.clientInfo;
    Transferring = false;
    return ReportBlockOutcome(outcome, messages::ReceiveFailed);
}

// ---- form status -----------------------------------------------------------------------------

std::uint8_t TransferRoads::CheckFormStatus(std::uint8_t& status)
{
    // Built from FormType and the version, without FormName.
    const std::string description = order_.FormType + " (" + order_.FormVersion + ")";
    auto checkFailed = [&] {
        view_.ShowWarning(messages::fill(messages::FormCheckFailed, {description.substr(0, 255)}));
        return MIRRANT_FORM_CHECK_FAILED;
    };
    const std::uint8_t code = Connect();
    std::uint8_t result = MIRRANT_OK;
    // Code 0 asks the server. Code 13 sets status to 4 with no remote call. Code 15 warns. The
    // listed codes go through ConnectFailure. Any other code leaves status untouched and returns
    // MIRRANT_OK.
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
    // Runs after every branch. The window's close is enabled only if a connection was open.
    Disconnect();
    return result;
}

} // namespace client
