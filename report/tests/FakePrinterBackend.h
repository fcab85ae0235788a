// A scripted printing system for tests: printers, ports, settings, limits and failures, with a job log.
#pragma once

#include "report/device/PrinterBackend.h"

#include <QImage>
#include <QMarginsF>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace report::testing {

struct FakePrinter {
    PrinterEntry entry;
    std::optional<TDevMode> settings; // none: the printer cannot be opened
    PrinterCapabilities capabilities;
    int dpi = 50;
    QMarginsF unprintable; // points
    bool contextFails = false;
    bool jobFails = false;
    bool handOverFails = false;
};

struct FakeJob {
    PrinterName printer;
    JobInfo info;
    std::vector<std::string> events; // "StartPage", "EndPage", "Reset", "Finish", "Cancel"
    std::deque<QImage> pages;
    std::vector<TDevMode> pageSettings; // the settings each page started with
    std::vector<std::string> passThrough; // raw printer data, block by block
    bool handedOver = false;
};

// The script and the log, shared between a test and the backend the device owns.
struct FakePrintSystem {
    std::vector<FakePrinter> printers;
    std::optional<PrinterName> defaultPrinter;
    std::vector<std::shared_ptr<FakeJob>> jobs;
    int settingsReads = 0;
    int contextsMade = 0;

    FakePrinter& add(const std::string& device, const std::string& driver, std::vector<std::string> ports);
};

class FakePrinterBackend : public PrinterBackend {
public:
    explicit FakePrinterBackend(std::shared_ptr<FakePrintSystem> system) : system_(std::move(system)) {}

    std::vector<PrinterEntry> printers() override;
    std::optional<PrinterName> defaultPrinter() override { return system_->defaultPrinter; }
    std::optional<TDevMode> settings(const PrinterName& printer) override;
    PrinterCapabilities capabilities(const PrinterName& printer) override;
    std::optional<DeviceMetrics> metrics(const PrinterName& printer, const TDevMode* settings) override;
    std::unique_ptr<PrintJob> startJob(const PrinterName& printer, const TDevMode* settings,
                                       const JobInfo& job) override;

private:
    FakePrinter& find(const PrinterName& printer);

    std::shared_ptr<FakePrintSystem> system_;
};

// The message of the engine's failure that the action raises; empty when it raises none.
std::string failureOf(const std::function<void()>& action);

} // namespace report::testing
