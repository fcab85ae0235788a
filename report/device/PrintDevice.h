// The report engine's only contact with the printer: printer list, settings, contexts and the print job.
#pragma once

#include "PrintCanvas.h"
#include "PrinterBackend.h"
#include "report/engine/ReportDefs.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace report {

// One line of the printer list: a printer on one of its ports.
struct TPrintDeviceItem {
    std::string text; // "device on port"
    PrinterName name;
};

// What the printer setup dialog returns when confirmed.
struct PrinterSetupChoice {
    std::string device;
    std::string port;
    TDevMode settings;
};

// Shows the printer setup dialog for the current printer line and settings; empty when cancelled.
using PrinterSetupRunner =
    std::function<std::optional<PrinterSetupChoice>(const std::vector<TPrintDeviceItem>& printers,
                                                    int deviceIndex, const TDevMode* settings)>;

class TPrintDevice;

// The printer setup window over a device: it reads the device's printer lines and settings.
using PrinterSetupWindow = std::function<std::optional<PrinterSetupChoice>(TPrintDevice& device)>;

class TPrintDevice {
public:
    enum TDCState { dcNone = 0, dcInformation = 1, dcPrinting = 2 };
    static constexpr int NoneChosen = -2;

    explicit TPrintDevice(std::unique_ptr<PrinterBackend> backend);
    ~TPrintDevice();
    TPrintDevice(const TPrintDevice&) = delete;
    TPrintDevice& operator=(const TPrintDevice&) = delete;

    const std::vector<TPrintDeviceItem>& GetPrinters();
    bool NoPrinters() { return GetPrinters().empty(); }
    bool SelectPrinter(const std::string& text, bool exact);
    int GetDeviceIndex();
    void SetDeviceIndex(int index);
    const std::string& DeviceName() const { return name_.device; }
    const std::string& DriverName() const { return name_.driver; }
    const std::string& PortName() const { return name_.port; }

    // Runs this device's setup runner, or else the process's printer setup window
    // (SetPrinterSetupWindow); without either there is nothing to confirm.
    bool PrinterSetupDialog();
    void SetPrinterSetupRunner(PrinterSetupRunner runner) { setupRunner_ = std::move(runner); }
    // What a setup window shows for another line of the list before it is chosen.
    PrinterCapabilities CapabilitiesOf(int index);
    std::optional<TDevMode> SettingsOf(int index);

    void SetDCState(int state);
    int DCState() const { return state_; }
    // The current context's painter after making at least an information context; null without printers.
    QPainter* GetHandle();
    // The context's device capabilities (pixels per inch, offsets, sizes), after ResetDevice(false).
    DeviceMetrics GetDeviceCaps();
    TPrintCanvas& GetCanvas();
    // The selected printer's settings, or null without printers or settings. Writing into it
    // directly takes effect with the next context.
    TDevMode* GetDevMode();

    const TTitleString& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& OutputFileName() const { return outputFileName_; }
    void SetOutputFileName(const std::string& name);

    bool Printing() const { return printing_; }
    bool Aborted() const { return aborted_; }
    bool PageOpen() const { return pageOpen_; }
    // The selected printer's jobs become files the user saves (the PDF printer).
    bool SavesToFile();
    // How many jobs have ended (handed over, not saved or aborted), and the file the last one was
    // saved as: empty when it went to a queue, was not saved or was aborted.
    int JobsEnded() const { return jobsEnded_; }
    const std::string& LastSavedFile() const { return lastSavedFile_; }
    void BeginDoc();
    void NewPage(bool startNext);
    void EndDoc();
    void Abort();
    // Raw bytes into the open job; false when the printer takes none.
    bool PassThrough(const std::string& bytes);
    void ResetDevice(bool force);

    const std::vector<NamedNumber>& GetBins();
    bool SelectBin(const std::string& name, bool exact);
    const std::vector<NamedNumber>& GetPapers();
    bool SupportsPaperSize(int paper);
    bool SetPaperSize(int paper, int width, int length);
    PaperExtents GetPaperExtents();

    int GetOrientation();
    void SetOrientation(int orientation);
    int GetMaxCopies();
    void SetCopies(int copies);
    int GetDuplex();
    void SetDuplex(int duplex);
    bool CanDuplex();
    bool GetCollate();
    void SetCollate(bool collate);
    bool CanCollate();

    int GetPageWidthPixels();
    int GetPageHeightPixels();

private:
    struct InformationContext;

    void RequireIdle() const;
    void RequirePrinting() const;
    void LoadDevMode(int index);
    void FreeDevMode();
    void DropContext();
    void MakeContext(int state);
    void AttachCanvas();
    QPainter* ContextPainter();
    DeviceMetrics ContextMetrics() const;
    [[noreturn]] void RaiseInvalidPrinter() const;
    const PrinterCapabilities& Capabilities();
    void ChangeSetting(std::uint32_t field);

    std::unique_ptr<PrinterBackend> backend_;
    PrinterName name_;
    std::optional<TDevMode> devMode_;
    std::unique_ptr<InformationContext> information_;
    std::unique_ptr<PrintJob> job_;
    int state_ = dcNone;
    bool printing_ = false;
    bool aborted_ = false;
    std::optional<std::vector<TPrintDeviceItem>> printers_;
    std::optional<PrinterCapabilities> capabilities_;
    int deviceIndex_ = NoneChosen;
    TTitleString title_;
    std::string outputFileName_;
    std::unique_ptr<TPrintCanvas> canvas_;
    bool settingsChanged_ = false;
    bool pageOpen_ = false;
    int jobsEnded_ = 0;
    std::string lastSavedFile_;
    std::optional<TDevMode> dialogSettings_;
    PrinterSetupRunner setupRunner_;
};

// The printer setup window every device runs unless it has a runner of its own (the window
// library installs it; the device layer has no window).
void SetPrinterSetupWindow(PrinterSetupWindow window);

// The process-wide printer device, made on first use over the system's printers.
TPrintDevice& GetReportDevice();
// Replaces the process-wide device with one over another backend (tests, other hosts).
TPrintDevice& ResetReportDevice(std::unique_ptr<PrinterBackend> backend);

// The job's abort procedure: handles pending events; false once the job was aborted.
bool DeviceAbortProc();

} // namespace report
