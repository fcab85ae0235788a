// The printers a process prints to: the system's queues and, always, the virtual printer "PDF".
#pragma once

#include "PdfPrinter.h"
#include "PrinterBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report {

// Several printing systems as one: each printer is served by the backend that listed it.
class CombinedPrinters : public PrinterBackend {
public:
    explicit CombinedPrinters(std::vector<std::unique_ptr<PrinterBackend>> backends);

    std::vector<PrinterEntry> printers() override;
    std::optional<PrinterName> defaultPrinter() override;
    std::optional<TDevMode> settings(const PrinterName& printer) override;
    PrinterCapabilities capabilities(const PrinterName& printer) override;
    std::optional<DeviceMetrics> metrics(const PrinterName& printer, const TDevMode* settings) override;
    std::unique_ptr<PrintJob> startJob(const PrinterName& printer, const TDevMode* settings,
                                       const JobInfo& job) override;

private:
    PrinterBackend& owner(const PrinterName& printer);

    std::vector<std::unique_ptr<PrinterBackend>> backends_;
    // Which backend listed each printer, as of the last listing; the first listing of a name wins.
    std::map<std::string, PrinterBackend*> owners_;
};

// The system's queues followed by "PDF"; the default printer is the system's default queue.
// `query` asks where the PDF printer saves a job printed without an output file.
std::unique_ptr<PrinterBackend> MakeSystemPrinterBackend(PdfPrinter::FileNameQuery query = {});

} // namespace report
