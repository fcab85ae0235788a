// Any bytes as a data-packet file: either a clean refusal or a table whose every cell and
// lookup stays inside what was read.
#include "client/configuration/DataPacketTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto table = client::DataPacketTable::parse(std::string(reinterpret_cast<const char*>(data), size));
        const int message = table.fieldIndex("TXT_MSG_DOC_SOLICITACAO");
        for (std::size_t row = 0; row < table.rowCount(); ++row)
            if (message >= 0)
                (void)table.value(row, message);
        (void)table.locate({"DSC_TIPO_DOC_SOLICITACAO", "COD_VERSAO_DOC_SOLICITACAO"}, {"Bolsa", "1.0"});
    } catch (const client::EDataPacketError&) {
    }
    return 0;
}
