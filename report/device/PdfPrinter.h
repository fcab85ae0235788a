// The virtual printer "PDF": its jobs become PDF files, so a machine without printers can still print.
#pragma once

#include "PrinterBackend.h"

#include <functional>
#include <string>

namespace report {

class PdfPrinter : public PrinterBackend {
public:
    static constexpr const char* DeviceName = "PDF";
    static constexpr const char* PortName = "FILE:";

    // Asked at the end of a job printed without an output file: where to save it; empty = don't save.
    using FileNameQuery = std::function<std::string(const std::string& title)>;

    // Without a query of its own a printer asks the program's (SetProgramFileNameQuery); without
    // that either, a job is saved as "<title>.pdf" in the user's documents folder.
    explicit PdfPrinter(FileNameQuery query = {});

    // The question of a program that asks its user where each job goes (its save window).
    static void SetProgramFileNameQuery(FileNameQuery query);

    std::vector<PrinterEntry> printers() override;
    std::optional<PrinterName> defaultPrinter() override;
    std::optional<TDevMode> settings(const PrinterName& printer) override;
    PrinterCapabilities capabilities(const PrinterName& printer) override;
    std::optional<DeviceMetrics> metrics(const PrinterName& printer, const TDevMode* settings) override;
    std::unique_ptr<PrintJob> startJob(const PrinterName& printer, const TDevMode* settings,
                                       const JobInfo& job) override;

private:
    std::string target(const std::string& title) const;

    FileNameQuery query_;
};

} // namespace report
