// Any bytes as a sent package's protocol record: read back with its dates, and what was read
// writes and reads back alike (a line break inside a value written as a blank).
#include "client/configuration/ProtocolRecord.h"
#include "client/errors/Exceptions.h"
#include "platform/Formatting.h"
#include "platform/Variant.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

using platform::Variant;

namespace {

Variant emptyData()
{
    Variant data = Variant::array(1, 14, platform::varVariant);
    for (int element = 1; element <= 14; ++element)
        data.put(element, Variant(std::string()));
    return data;
}

// A value as the record holds it once written: a line break inside it would start a new line,
// so it becomes a blank, and the blanks at its ends go as they do on reading.
std::string asWritten(std::string value)
{
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return platform::trim(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream("fuzz-protocolo.rec", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Variant read = emptyData();
    try {
        client::protocol_record::Read("fuzz-protocolo.rec", read);
    } catch (const client::EGeneralError&) {
        return 0;
    }
    // The end of the transmission is shown on the receipt as a date: it reads as one or is refused.
    double end = 0;
    try {
        end = platform::strToDateTime(read.get(4).toText());
    } catch (const platform::ConvertError&) {
    }
    Variant again = read;
    again.put(4, Variant::date(end));
    again.put(11, Variant::date(end));
    again.put(9, Variant(std::string("1")));
    try {
        client::protocol_record::Write("fuzz-copy.rec", again);
    } catch (const client::EGeneralError&) {
        __builtin_trap();
    }
    Variant back = emptyData();
    client::protocol_record::Read("fuzz-copy.rec", back);
    for (const int element : {1, 2, 3, 5, 6, 7, 8})
        if (back.get(element).toText() != asWritten(read.get(element).toText()))
            __builtin_trap();
    if (back.get(4).toText() != platform::formatDateTime(client::protocol_record::DateTimeFormat, end))
        __builtin_trap();
    return 0;
}
