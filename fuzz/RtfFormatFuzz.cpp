// Any bytes as rich text: the reader ends or refuses cleanly, and its blocks read back as format records.
#include "platform/Formatting.h"
#include "report/engine/ReportFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    try {
        text = report::ConvertRTFToFormatCodes(reinterpret_cast<const char*>(data), size);
    } catch (const report::EVeveviVevidev&) {
        return 0;
    } catch (const platform::ConvertError&) {
        return 0;
    }
    std::size_t position = 0;
    std::string run, block;
    report::TFormatRecord record;
    while (position < text.size()) {
        report::SplitFormattedText(text, position, run, block);
        try {
            report::ApplyFormatCodesToRecord(record, block);
        } catch (const platform::ConvertError&) {
            // Colour and size arguments come from the reader's own numbers and must always read back.
            __builtin_trap();
        }
    }
    if (report::FormattedTextLength(text) > text.size())
        __builtin_trap();
    return 0;
}
