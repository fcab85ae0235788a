// The protocol data of a receipt as the reception server gives it after a send, for tests that
// open the receipt's windows without sending.
#pragma once

#include "client/library/MirrantClientLibrary.h"
#include "platform/Variant.h"

namespace client::testing {

inline void DefineSampleReceiptData()
{
    platform::Variant data = platform::Variant::array(1, 8, platform::varVariant);
    const char* const values[] = {"FORMULARIO.bvx", "127.0.0.1", "2026/004711-3", "12/12/2026 19:30:37",
                                  "Solicitação de Bolsa de Doutorado", "101", "123.456.789-09",
                                  "José Araújo da Silva"};
    for (int element = 1; element <= 8; ++element)
        data.put(element, platform::Variant(values[element - 1]));
    client::DefineComProtocolData(data);
}

} // namespace client::testing
