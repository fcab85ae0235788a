// The scripted printing system: pages are painted into images and every job step is logged.
#include "FakePrinterBackend.h"

#include "report/device/PageSetup.h"
#include "report/engine/ReportDefs.h"

#include <QPainter>
#include <stdexcept>

namespace report::testing {

namespace {

class FakePrintJob : public PrintJob {
public:
    // Keeps its own copies of the printer and the settings; null settings become a default
    // TDevMode. The painter begins on a 1x1 scratch image so that painter() can be used before the
    // first startPage.
    FakePrintJob(const FakePrinter& printer, const TDevMode* settings, std::shared_ptr<FakeJob> log)
        : printer_(printer), settings_(settings ? *settings : TDevMode{}), log_(std::move(log)),
          scratch_(1, 1, QImage::Format_RGB32)
    {
        painter_.begin(&scratch_);
    }

    QPainter& painter() override { return painter_; }
    DeviceMetrics metrics() const override
    {
        return MetricsOf(PageLayoutOf(&settings_, printer_.unprintable), printer_.dpi);
    }
    void startPage() override
    {
        log_->events.push_back("StartPage");
        // The painter must leave the previous image before it begins on the new one. Each page is
        // sized from the settings current at that moment, so a Reset between pages changes the
        // size of the next page, and pageSettings keeps those settings next to it.
        painter_.end();
        const DeviceMetrics m = metrics();
        // A deque keeps earlier page images, and the one the painter is on, at their addresses as
        // new pages are added.
        log_->pages.emplace_back(m.horzRes, m.vertRes, QImage::Format_RGB32);
        log_->pages.back().fill(Qt::white);
        log_->pageSettings.push_back(settings_);
        painter_.begin(&log_->pages.back());
    }
    void endPage() override { log_->events.push_back("EndPage"); }
    void resetSettings(const TDevMode& settings) override
    {
        // Only the next startPage uses the new settings; the page already started keeps its size.
        log_->events.push_back("Reset");
        settings_ = settings;
    }
    std::string finish() override
    {
        painter_.end();
        // The step is logged before the hand-over can fail, so a refused job still shows "Finish"
        // and keeps handedOver false.
        log_->events.push_back("Finish");
        if (printer_.handOverFails)
            RaiseReportError("Print job not accepted by " + printer_.entry.device);
        // A job that ended without pages does not count as handed over.
        log_->handedOver = !log_->pages.empty();
        return {};
    }
    void cancel() override
    {
        painter_.end();
        log_->events.push_back("Cancel");
    }
    bool passThrough(const std::string& bytes) override
    {
        log_->passThrough.push_back(bytes);
        // Raw data is always accepted and kept block by block.
        return true;
    }

private:
    FakePrinter printer_;
    TDevMode settings_;
    std::shared_ptr<FakeJob> log_;
    QImage scratch_;
    QPainter painter_;
};

} // namespace

FakePrinter& FakePrintSystem::add(const std::string& device, const std::string& driver, std::vector<std::string> ports)
{
    FakePrinter printer;
    printer.entry = {device, driver, std::move(ports)};
    // A new printer can be opened, sets orientation, paper, copies and source, allows 99 copies,
    // offers Letter and A4, and has one automatic bin.
    printer.settings = TDevMode{};
    printer.settings->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES
        | DM_DEFAULTSOURCE;
    printer.capabilities.maxCopies = 99;
    printer.capabilities.papers = {{"Letter", DMPAPER_LETTER}, {"A4", DMPAPER_A4}};
    printer.capabilities.bins = {{"Automatically Select", DMBIN_AUTO}};
    printers.push_back(std::move(printer));
    // The reference points into the vector, so a later add may invalidate it.
    return printers.back();
}

FakePrinter& FakePrinterBackend::find(const PrinterName& printer)
{
    // Printers are matched by device name alone, and the first match wins; an unknown name throws
    // logic_error, which failureOf does not catch.
    for (FakePrinter& p : system_->printers)
        if (p.entry.device == printer.device)
            return p;
    throw std::logic_error("no fake printer " + printer.device);
}

std::vector<PrinterEntry> FakePrinterBackend::printers()
{
    std::vector<PrinterEntry> entries;
    for (const FakePrinter& p : system_->printers)
        entries.push_back(p.entry);
    return entries;
}

std::optional<TDevMode> FakePrinterBackend::settings(const PrinterName& printer)
{
    // Counted before the lookup, so reads of unknown printers and of printers without settings
    // count as well.
    ++system_->settingsReads;
    return find(printer).settings;
}

PrinterCapabilities FakePrinterBackend::capabilities(const PrinterName& printer)
{
    return find(printer).capabilities;
}

std::optional<DeviceMetrics> FakePrinterBackend::metrics(const PrinterName& printer, const TDevMode* settings)
{
    const FakePrinter& p = find(printer);
    // A failing context returns nothing and is not counted in contextsMade. The metrics follow the
    // settings passed in, not the printer's own.
    if (p.contextFails)
        return std::nullopt;
    ++system_->contextsMade;
    return MetricsOf(PageLayoutOf(settings, p.unprintable), p.dpi);
}

std::unique_ptr<PrintJob> FakePrinterBackend::startJob(const PrinterName& printer, const TDevMode* settings,
                                                       const JobInfo& job)
{
    const FakePrinter& p = find(printer);
    if (p.jobFails)
        return nullptr;
    auto log = std::make_shared<FakeJob>();
    log->printer = printer;
    log->info = job;
    // The log is listed before the job is returned, so a started job appears in jobs even if it
    // never finishes.
    system_->jobs.push_back(log);
    return std::make_unique<FakePrintJob>(p, settings, log);
}

std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVeveviVevidev& e) {
        return e.what();
    }
    return "";
}

} // namespace report::testing
