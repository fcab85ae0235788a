// The transfer window's roads: the send, the receive and the form-status question, from connection to close.
#pragma once

#include "client/window/TransferConnection.h"
#include "client/window/TransferOrder.h"
#include "client/window/TransferView.h"

#include <cstdint>
#include <string>

namespace client {

struct BlockOutcome;

// A road runs to its end on the user-interface thread; what the user does meanwhile reaches it
// through Cancel and StopTransfer, called while the view processes messages.
class TransferRoads {
public:
    TransferRoads(TransferOrder& order, TransferView& view);

    // The send road, run from the window's own message once it is shown.
    void WMSendFile();
    // The receive road, run the same way.
    void WMReceiveFile();
    // The form-status question with operation 5, without the window shown; status receives the
    // server's answer. Returns the result code (0, 8, 9, 22, 26, 30, 32).
    std::uint8_t CheckFormStatus(std::uint8_t& status);

    // Cancelar: the block loop stops after the packet in progress, a receive asks the server to
    // drop its copy when the caller wants that, and the window closes.
    void Cancel();
    // Whether a transfer is under way: leaving the window asks first.
    bool transferring() const { return Transferring; }
    // Leaving the window stops the transfer, as Cancelar does.
    void StopTransfer();
    // A failure no step of the road handles: result 25, told for a send or a receive, and the window closes.
    void UnexpectedFailure(const std::string& description);
    // Closes the connection, if there is one; the user may then leave.
    void Disconnect();

    TransferConnection& Link() { return link_; }

private:
    bool ReadHeader();
    std::uint8_t TransmitFile();
    // Connects and replicates, then runs the block loop with Cancelar enabled.
    std::uint8_t RunTransfer(const char* transferring, const char* formAction, const char* failureFormat,
                             std::uint8_t (TransferRoads::*blocks)());
    std::uint8_t SendData();
    void FinishSend();
    void FinishReceive();
    std::uint8_t ReceiveFile();
    std::uint8_t ReceiveData();
    void ValidationFailed(const char* which);
    void RemoteProtocolFailed();
    std::uint8_t Connect();
    // The road after a connect code other than 0, shared by every operation.
    std::uint8_t ConnectFailure(std::uint8_t connectCode, const char* transferring, const char* formAction);
    std::uint8_t ReportBlockOutcome(const BlockOutcome& outcome, const char* failureFormat);
    std::string FormDescription() const;

    TransferOrder& order_;
    TransferView& view_;
    TransferConnection link_;
    bool Transferring = false;
    bool Cancelled = false;
    std::int64_t FileSize = 0;
    std::string LocalAddress;
    std::string ApplicantName;
    std::string ApplicantId;
    std::string FormName;
};

} // namespace client
