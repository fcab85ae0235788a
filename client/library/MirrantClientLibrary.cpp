// The thirteen operations of the MirrantClient library over its process-global state.
#include "client/library/MirrantClientLibrary.h"

#include "client/MirrantClient.h"
#include "client/configuration/ValidationManager.h"
#include "client/errors/Exceptions.h"
#include "client/configuration/DataPacketTable.h"
#include "client/library/HostApplication.h"
#include "client/library/MirrantClientMessages.h"
#include "client/library/MirrantClientState.h"
#include "client/window/TfMirrantClient.h"
#include "foundation/qorDialogs.h"
#include "platform/Files.h"
#include "report/device/PrintDevice.h"

#include <cstdio>
#include <filesystem>

namespace client {

namespace {

using platform::Variant;

// Free bytes a package's folder must keep for the protocol record written into it.
constexpr std::int64_t MinimumFreeSpace = 1024;

// Shows a message with an OK button. Without any display the text goes to the error
// output instead, so the result code still reaches the caller.
void report(foundation::TMessageKind kind, const std::string& text)
{
    if (!userInterfaceAvailable()) {
        std::fprintf(stderr, "MirrantClient: %s\n", text.c_str());
        return;
    }
    foundation::MessageDlg(text, kind, foundation::MessageButtons({foundation::mbOK}), 0);
}

// Empty once trimmed in the runtime library's manner, where every control character is a blank.
bool blank(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The folder of a file, where its free space is judged; there are no drive letters.
std::string folderOf(const std::string& fileName)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(fileName, ignored);
    return absolute.parent_path().string();
}

// Clears what a finished transfer leaves in the state, however the window ended.
class TransferWindowScope {
public:
    TransferWindowScope(LibraryState& state, TfMirrantClient& window, bool clearsSentState)
        : state_(state), clearsSentState_(clearsSentState)
    {
        state_.fMirrantClient = &window;
    }
    ~TransferWindowScope()
    {
        state_.fMirrantClient = nullptr;
        if (clearsSentState_) {
            state_.fileSentAsked = false;
            state_.fileHasProtocol = false;
        }
    }
    TransferWindowScope(const TransferWindowScope&) = delete;
    TransferWindowScope& operator=(const TransferWindowScope&) = delete;

private:
    LibraryState& state_;
    bool clearsSentState_;
};

std::uint8_t fileSentFailure(std::uint8_t code, const char* argument)
{
    report(foundation::mkError, messages::fill(messages::ErrorWhile, {argument}));
    return code;
}

// The form message of the form named by data[5] and data[6], from the data-packet file data[14].
void lookUpFormMessage(const Variant& data, LibraryState& state)
{
    if (data.highBound() != pdFormMessage)
        return;
    const Variant file = data.get(pdFormMessage);
    if (file.isEmpty() || !fileExists(file.toText()))
        return;
    const DataPacketTable table = DataPacketTable::load(file.toText());
    if (table.rowCount() == 0)
        return;
    const long row = table.locate({"DSC_TIPO_DOC_SOLICITACAO", "COD_VERSAO_DOC_SOLICITACAO"},
                                  {data.get(pdFormName).toText(), data.get(pdFormVersion).toText()});
    if (row < 0)
        return;
    const auto& message = table.value(static_cast<std::size_t>(row), table.fieldIndex("TXT_MSG_DOC_SOLICITACAO"));
    state.protocolData.put(pdFormMessage, Variant(message.value_or("")));
}

} // namespace

std::uint8_t SendFile(const std::string& fileName, bool closeWhenDone)
{
    LibraryState& state = libraryState();
    if (!ConnectionDataUsable(state)) {
        report(foundation::mkError, messages::fill(messages::NoConnectionData, {messages::Receiver}));
        return MIRRANT_NO_CONNECTION_DATA;
    }
    if (!fileExists(fileName)) {
        report(foundation::mkError, messages::fill(messages::FileToSendMissing, {fileName}));
        return MIRRANT_FILE_MISSING;
    }
    const std::string folder = folderOf(fileName);
    if (platform::freeSpace(folder) < MinimumFreeSpace) {
        report(foundation::mkError, messages::fill(messages::NoFreeSpace, {folder, messages::ToWriteReceipt}));
        return MIRRANT_NO_FREE_SPACE;
    }
    requireUserInterface();
    TfMirrantClient window;
    TransferWindowScope scope(state, window, true);
    window.TransferFileName = fileName;
    window.CloseWhenDone = closeWhenDone;
    window.Operation = TfMirrantClient::opSend;
    window.exec();
    return window.ResultCode;
}

std::uint8_t FileSent(const std::string& fileName)
{
    LibraryState& state = libraryState();
    std::uint8_t result = MIRRANT_NOT_SENT;
    try {
        TValidationManager validation;
        validation.PackagePath = fileName;
        state.fileHasProtocol = validation.ExtractProtocolFile();
        if (state.fileHasProtocol) {
            // The record keeps no form message: one left from another form must not be printed.
            state.protocolData.put(pdFormMessage, Variant());
            if (validation.ReadProtocolFile(state.protocolData)) {
                result = MIRRANT_ALREADY_SENT;
            } else {
                result = MIRRANT_PROTOCOL_UNREADABLE;
                report(foundation::mkError, messages::ProtocolUnreadable);
            }
        }
        state.fileSentAsked = true;
    } catch (const ECreateDirectoryError&) {
        return fileSentFailure(MIRRANT_WORK_FOLDER_FAILED, messages::FileSentWorkFolder);
    } catch (const ECompressSearchError&) {
        return fileSentFailure(MIRRANT_PROTOCOL_SEARCH_FAILED, messages::FileSentSearch);
    } catch (const EExpandFileError&) {
        return fileSentFailure(MIRRANT_PROTOCOL_EXTRACTION_FAILED, messages::FileSentExtraction);
    }
    return result;
}

std::uint8_t GetFile(const std::string& fileName, const Variant& clientInfo)
{
    LibraryState& state = libraryState();
    if (!ConnectionDataUsable(state)) {
        report(foundation::mkError, messages::fill(messages::NoConnectionData, {messages::Sender}));
        return MIRRANT_NO_CONNECTION_DATA;
    }
    if (!clientInfo.isArray() || clientInfo.highBound() != 14) {
        report(foundation::mkError, messages::ClientInfoMalformed);
        return MIRRANT_CLIENT_INFO_MALFORMED;
    }
    requireUserInterface();
    TfMirrantClient window;
    TransferWindowScope scope(state, window, false);
    window.TransferFileName = fileName;
    window.Operation = TfMirrantClient::opReceive;
    window.ClientInfo = clientInfo;
    window.exec();
    return window.ResultCode;
}

std::uint8_t GetFormStatus(const std::string& formType, const std::string& formVersion,
                           std::uint8_t& status)
{
    LibraryState& state = libraryState();
    if (!ConnectionDataUsable(state))
        return MIRRANT_NO_CONNECTION_DATA;
    if (blank(formType) || blank(formVersion))
        return MIRRANT_FORM_NOT_GIVEN;
    requireUserInterface();
    TfMirrantClient window;
    TransferWindowScope scope(state, window, false);
    window.Operation = TfMirrantClient::opFormStatus;
    window.FormType = formType;
    window.FormVersion = formVersion;
    return window.CheckFormStatus(status);
}

ConnectionInfo GetComLastConnectionInfo()
{
    const LibraryState& state = libraryState();
    return {state.lastConnectionHost, state.lastConnectionPort};
}

void DefineComServer(const std::string& host, std::int32_t port, bool fixed)
{
    LibraryState& state = libraryState();
    state.comServerHost = host;
    state.comServerPort = port;
    state.comServerFixed = fixed;
}

void DefineComCfgFile(const std::string& fileName)
{
    libraryState().comCfgFile = fileName;
}

void DefineComProtocolData(const Variant& data)
{
    LibraryState& state = libraryState();
    try {
        if (!data.isArray())
            return;
        // The elements about to change name another form: its message is looked up anew.
        state.protocolData.put(pdFormMessage, Variant());
        for (int i = 1; i <= 8; ++i)
            state.protocolData.put(i, data.get(i));
        lookUpFormMessage(data, state);
    } catch (const std::exception&) {
        // A malformed argument leaves the elements copied before the fault.
    }
}

void DefineComInstitutionName(const std::string& name)
{
    libraryState().institutionName = name;
}

void DefineComInstitutionLogo(const std::string& fileName)
{
    libraryState().institutionLogo = fileName;
}

void DefineComHelpFile(const std::string& fileName)
{
    libraryState().clientHelpFile = fileName;
}

void DefineComReceiptFooter(const Variant& lines)
{
    LibraryState& state = libraryState();
    if (lines.isNull()) {
        SetDefaultReceiptFooter(state.receiptFooter);
        return;
    }
    try {
        for (int line = 1; line <= ReceiptFooterCount; ++line)
            state.receiptFooter.put(line, lines.get(line));
    } catch (const std::exception&) {
        // A shorter array, or no array at all, keeps the lines it did not reach.
    }
}

void PrintComReceipt(const std::string& fileName)
{
    LibraryState& state = libraryState();
    if (!blank(fileName)) {
        if (!state.fileSentAsked)
            FileSent(fileName);
        if (!state.fileHasProtocol)
            return;
    }
    // Without a printer no window is made at all, which leaves none behind.
    if (::report::GetReportDevice().NoPrinters()) {
        report(foundation::mkError, messages::NoPrinter);
        return;
    }
    if (TfMirrantClient* open = state.fMirrantClient) {
        open->PrintReceipt(true);
        return;
    }
    requireUserInterface();
    TfMirrantClient window;
    TransferWindowScope scope(state, window, false);
    window.PrintReceipt(false);
}

} // namespace client
