// What an export asks of the transfer window, and the result it reads back.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

namespace client {

struct TransferOrder {
    enum Operations : std::uint8_t { opReceive = 0, opSend = 1, opFormStatus = 5 };

    std::string TransferFileName;
    bool CloseWhenDone = false;
    std::uint8_t Operation = opSend;
    std::uint8_t ResultCode = 0;
    platform::Variant ClientInfo;
    std::string FormType;
    std::string FormVersion;
};

} // namespace client
