// The transfer window through which every exchange with a reception server runs.
#pragma once

#include "platform/Variant.h"

#include <QDialog>
#include <cstdint>
#include <string>

namespace client {

// What the exported operations set before they show the window, and the result they read
// back after it closed.
class TfMirrantClient : public QDialog {
    Q_OBJECT
public:
    enum Operations : std::uint8_t { opReceive = 0, opSend = 1, opFormStatus = 5 };

    explicit TfMirrantClient(QWidget* parent = nullptr);

    std::string TransferFileName;
    bool CloseWhenDone = false;
    std::uint8_t Operation = opSend;
    std::uint8_t ResultCode = 0;
    platform::Variant ClientInfo;
    std::string FormType;
    std::string FormVersion;
};

} // namespace client
