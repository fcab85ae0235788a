// Routing each printer to the printing system that listed it.
#include "SystemPrinters.h"

#include "CupsPrinters.h"

namespace report {

CombinedPrinters::CombinedPrinters(std::vector<std::unique_ptr<PrinterBackend>> backends)
    : backends_(std::move(backends))
{
}

// Each backend's printers are appended in backend order, and the owner map is rebuilt at the same
// time. Because emplace never replaces a key, a device name listed by two backends stays with the
// earlier one.
std::vector<PrinterEntry> CombinedPrinters::printers()
{
    std::vector<PrinterEntry> all;
    // The map is cleared first so that a printer gone since the last listing no longer routes to
    // its old backend.
    owners_.clear();
    for (const auto& backend : backends_) {
        for (PrinterEntry& entry : backend->printers()) {
            owners_.emplace(entry.device, backend.get());
            all.push_back(std::move(entry));
        }
    }
    return all;
}

std::optional<PrinterName> CombinedPrinters::defaultPrinter()
{
    // The first backend with a default decides. From MakeSystemPrinterBackend, that is the
    // system's default queue ahead of the PDF printer.
    for (const auto& backend : backends_)
        if (auto name = backend->defaultPrinter())
            return name;
    return std::nullopt;
}

PrinterBackend& CombinedPrinters::owner(const PrinterName& printer)
{
    // The owners are listed on first use. If no backend lists any printer, the map stays empty and
    // every lookup lists again.
    if (owners_.empty())
        printers();
    const auto found = owners_.find(printer.device);
    // A name no backend listed goes to the last backend, so backends_ must not be empty.
    return found != owners_.end() ? *found->second : *backends_.back();
}

std::optional<TDevMode> CombinedPrinters::settings(const PrinterName& printer)
{
    return owner(printer).settings(printer);
}

PrinterCapabilities CombinedPrinters::capabilities(const PrinterName& printer)
{
    return owner(printer).capabilities(printer);
}

std::optional<DeviceMetrics> CombinedPrinters::metrics(const PrinterName& printer, const TDevMode* settings)
{
    return owner(printer).metrics(printer, settings);
}

std::unique_ptr<PrintJob> CombinedPrinters::startJob(const PrinterName& printer, const TDevMode* settings,
                                                     const JobInfo& job)
{
    return owner(printer).startJob(printer, settings, job);
}

std::unique_ptr<PrinterBackend> MakeSystemPrinterBackend(PdfPrinter::FileNameQuery query)
{
    std::vector<std::unique_ptr<PrinterBackend>> backends;
    // The order matters: the system queues come first so that they win shared names and the
    // default, and "PDF" is last, so unknown names fall to it.
    backends.push_back(std::make_unique<CupsPrinters>());
    backends.push_back(std::make_unique<PdfPrinter>(std::move(query)));
    return std::make_unique<CombinedPrinters>(std::move(backends));
}

} // namespace report
