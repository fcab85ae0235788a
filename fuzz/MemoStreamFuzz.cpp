// Any bytes loaded into a memo buffer from a stream, as plain or rich text: every line comes out
// and each one moves the position on, at any line width, or the text is refused cleanly.
#include "ReportFuzzSetup.h"

#include "platform/Formatting.h"
#include "report/engine/MemoBuf.h"
#include "report/engine/ReportDefs.h"
#include "report/tests/RecordingReport.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

report::testing::TRecordingReport* sharedReport()
{
    static std::unique_ptr<report::testing::TRecordingReport> shared = [] {
        auto made = report::TBaseReport::Create<report::testing::TRecordingReport>();
        made->Start();
        made->SetFont("Arial", 10);
        return made;
    }();
    return shared.get();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsetup::startReportEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: rich text or not, and the line width from a tenth of an inch up.
    const bool rich = data[0] & 1;
    const double width = 0.1 + (data[0] >> 1) / 16.0;
    report::TMemoBuf memo;
    memo.BaseReport = sharedReport();
    memo.PrintStart = 1;
    memo.PrintEnd = 1 + width;
    memo.LoadAsRTF = rich;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        memo.LoadFromStream(stream, 0);
    } catch (const report::EVeveviVevidev&) {
        return 0;
    } catch (const platform::ConvertError&) {
        // Rich text whose control word carries a number that is none, refused as the converter does.
        return 0;
    }
    try {
        while (memo.GetPos() < memo.GetSize()) {
            const int before = memo.GetPos();
            bool endOfParagraph = false;
            std::string line;
            memo.GetLine(endOfParagraph, line);
            if (memo.GetPos() <= before)
                __builtin_trap();
        }
    } catch (const platform::ConvertError&) {
        // A colour or size code whose argument is no number, met when the line is measured.
    }
    return 0;
}
