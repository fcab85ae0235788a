// The system's print queues: listed through Qt and libcups, jobs spooled as PDF and submitted at their end.
#pragma once

#include "PrinterBackend.h"

#include <string>
#include <utility>
#include <vector>

namespace report {

using CupsOption = std::pair<std::string, std::string>;

// The job options for a queue from the settings: copies, collation, sides, and the paper alone or,
// with the source the settings pick, paper and source in a media collection.
// `sources` are the queue's media-source keywords with their bin numbers.
std::vector<CupsOption> CupsJobOptions(const TDevMode& settings, const std::vector<NamedNumber>& sources);

class CupsPrinters : public PrinterBackend {
public:
    std::vector<PrinterEntry> printers() override;
    std::optional<PrinterName> defaultPrinter() override;
    std::optional<TDevMode> settings(const PrinterName& printer) override;
    PrinterCapabilities capabilities(const PrinterName& printer) override;
    std::optional<DeviceMetrics> metrics(const PrinterName& printer, const TDevMode* settings) override;
    std::unique_ptr<PrintJob> startJob(const PrinterName& printer, const TDevMode* settings,
                                       const JobInfo& job) override;
};

} // namespace report
