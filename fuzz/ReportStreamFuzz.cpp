// Any bytes as a report stream: the reader walks header, pages and commands, or refuses cleanly.
#include "report/engine/ReportDefs.h"
#include "report/stream/ReportStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Reads the header, then for each of its PageCount pages seeks to that page's record and reads
// commands up to scEndPage, following each record's forward link to the next page.
void walk(std::string_view bytes)
{
    report::TReportStreamReader reader(bytes);
    const report::TStreamHeader header = reader.ReadHeader();
    std::int64_t next = header.EndPos;
    for (int page = 0; page < header.PageCount; ++page) {
        reader.Seek(next);
        const report::TStreamPageRecord record = reader.ReadPageRecord();
        report::TStreamCommand command;
        do {
            command = reader.ReadCommand();
            // A position past the size means the reader went beyond the bytes it was given; the
            // trap turns that into a crash the fuzzer reports.
            if (reader.Position() > reader.Size())
                __builtin_trap();
        } while (command.Code != report::scEndPage);
        // A link that does not move forward would revisit pages forever, so the walk stops; a
        // record at 100 linking to 100 ends it.
        if (record.ForwardLink <= record.Position)
            break;
        next = record.ForwardLink;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        // Only report::EVeveviVevidev counts as a refusal and ends the input quietly; any other
        // exception escapes to the fuzzer.
        walk(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const report::EVeveviVevidev&) {
    }
    return 0;
}
