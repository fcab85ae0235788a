// The printer device: the printer list, the selected printer's settings, its contexts and the print job.
#include "PrintDevice.h"

#include "SystemPrinters.h"
#include "platform/Events.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>

namespace report {

namespace {

// Printer entries with exactly this device name are left out of the printer list.
constexpr const char* HiddenDevice = "Rendering Subsystem";

QString upper(const std::string& text)
{
    return QString::fromStdString(text).toUpper();
}

bool sameText(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The process-wide device slot: empty until GetReportDevice or ResetReportDevice fills it;
// DeviceAbortProc reads it without ever making one.
std::unique_ptr<TPrintDevice>& reportDevice()
{
    static std::unique_ptr<TPrintDevice> device;
    return device;
}

// An empty function until SetPrinterSetupWindow installs a window, so PrinterSetupDialog can test
// it before calling it.
PrinterSetupWindow& setupWindow()
{
    static PrinterSetupWindow window;
    return window;
}

} // namespace

// The measuring context: a tiny raster target carrying the printer's resolution.
struct TPrintDevice::InformationContext {
    // The 1×1 image carries the printer's resolution as dots per metre (600 dpi gives lround(600 /
    // 0.0254) = 23622), so measuring through this painter uses printer pixels; painter is declared
    // after image, so it is destroyed first.
    explicit InformationContext(const DeviceMetrics& m) : metrics(m), image(1, 1, QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(static_cast<int>(std::lround(m.logPixelsX / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(m.logPixelsY / 0.0254)));
        painter.begin(&image);
    }
    DeviceMetrics metrics;
    QImage image;
    QPainter painter;
};

TPrintDevice::TPrintDevice(std::unique_ptr<PrinterBackend> backend) : backend_(std::move(backend)) {}

TPrintDevice::~TPrintDevice()
{
    // Detaches the canvas while its painter's context still exists, then releases that context.
    DropContext();
}

const std::vector<TPrintDeviceItem>& TPrintDevice::GetPrinters()
{
    // Built once and cached; nothing in this code clears printers_, so the list is the backend's
    // answer at the first call.
    if (printers_)
        return *printers_;
    std::vector<TPrintDeviceItem> lines;
    for (const PrinterEntry& entry : backend_->printers()) {
        if (entry.device == HiddenDevice)
            continue;
        // One line per port: a printer on "LPT1:" and "FILE:" gives "X on LPT1:" and "X on FILE:",
        // and a printer without ports gives none.
        for (const std::string& port : entry.ports)
            lines.push_back({entry.device + " on " + port, {entry.device, entry.driver, port}});
    }
    printers_ = std::move(lines);
    return *printers_;
}

bool TPrintDevice::SelectPrinter(const std::string& text, bool exact)
{
    RequireIdle();
    const auto& lines = GetPrinters();
    // Exact matching compares the whole line text when the text names a port, otherwise only the
    // device name, so the first port of that device wins; inexact matching is a case-insensitive
    // substring of the line text.
    const bool withPort = text.find(" on ") != std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TPrintDeviceItem& line = lines[i];
        const bool match = !exact ? upper(line.text).contains(upper(text))
                                  : (withPort ? line.text == text : line.name.device == text);
        if (match) {
            SetDeviceIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

int TPrintDevice::GetDeviceIndex()
{
    // The first query with printers but none chosen selects the default line.
    if (deviceIndex_ == NoneChosen && !NoPrinters())
        SetDeviceIndex(-1);
    return deviceIndex_;
}

void TPrintDevice::SetDeviceIndex(int index)
{
    RequireIdle();
    const auto& lines = GetPrinters();
    if (index == -1 && !lines.empty()) {
        index = 0;
        if (const auto preferred = backend_->defaultPrinter()) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (sameText(lines[i].name.device, preferred->device) && sameText(lines[i].name.port, preferred->port)) {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // Any other negative index, one past the list, or the line already selected changes nothing,
    // so edited settings survive reselecting the same line.
    if (index < 0 || index == deviceIndex_ || index >= static_cast<int>(lines.size()))
        return;
    LoadDevMode(index);
}

void TPrintDevice::LoadDevMode(int index)
{
    FreeDevMode();
    deviceIndex_ = index;
    name_ = GetPrinters()[static_cast<std::size_t>(index)].name;
    // Settings confirmed in the setup dialog replace the backend's for the line just chosen; they
    // are used once and cleared below.
    if (dialogSettings_)
        devMode_ = dialogSettings_;
    else
        devMode_ = backend_->settings(name_);
    settingsChanged_ = false;
    dialogSettings_.reset();
}

void TPrintDevice::FreeDevMode()
{
    // Drops any context made with the old printer's settings before those settings go.
    SetDCState(dcNone);
    if (devMode_) {
        devMode_.reset();
        deviceIndex_ = NoneChosen;
    }
    // Capabilities belong to the old printer; Capabilities() asks the backend again for the new
    // one.
    capabilities_.reset();
    name_ = {};
}

bool TPrintDevice::PrinterSetupDialog()
{
    // Makes sure a line is selected and a context exists before the dialog reads the printer list,
    // index and settings.
    GetHandle();
    std::optional<PrinterSetupChoice> choice;
    if (setupRunner_)
        choice = setupRunner_(GetPrinters(), deviceIndex_, GetDevMode());
    else if (setupWindow())
        choice = setupWindow()(*this);
    if (choice) {
        // Assigned here as well because choosing the same line selects nothing (SetDeviceIndex
        // returns early), so this is what applies the dialog's settings; another line takes them
        // from dialogSettings_ in LoadDevMode.
        devMode_ = choice->settings;
        dialogSettings_ = choice->settings;
        SelectPrinter(choice->device + " on " + choice->port, true);
        // Keeping the same printer selects nothing, so the mark must not outlive this dialog.
        dialogSettings_.reset();
    }
    // Set even when the dialog is cancelled, so the next ResetDevice(false) or NewPage reads the
    // metrics again.
    settingsChanged_ = true;
    return choice.has_value();
}

PrinterCapabilities TPrintDevice::CapabilitiesOf(int index)
{
    // The selected line answers from the cache; any other line is asked of the backend each time,
    // and an index outside the list gets empty capabilities.
    if (index == deviceIndex_)
        return Capabilities();
    const auto& lines = GetPrinters();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return {};
    return backend_->capabilities(lines[static_cast<std::size_t>(index)].name);
}

std::optional<TDevMode> TPrintDevice::SettingsOf(int index)
{
    // The selected line gives its live, possibly edited, settings rather than the backend's.
    if (index == deviceIndex_)
        return devMode_;
    const auto& lines = GetPrinters();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return std::nullopt;
    return backend_->settings(lines[static_cast<std::size_t>(index)].name);
}

void TPrintDevice::SetDCState(int state)
{
    // Asking for an information context while printing keeps the job's context, so GetHandle
    // during a job does not end it.
    if (state == state_ || (state == dcInformation && state_ == dcPrinting))
        return;
    DropContext();
    // With state_ already dcNone, a SetDCState(dcNone) reached through GetDeviceIndex and
    // FreeDevMode returns at once; if making the context raises, the device is left with no
    // context.
    state_ = dcNone;
    if (state != dcNone && !NoPrinters()) {
        // Selects the default line when none is chosen, so name_ and devMode_ are filled before
        // the backend is asked.
        GetDeviceIndex();
        MakeContext(state);
        AttachCanvas();
    }
    state_ = state;
}

void TPrintDevice::MakeContext(int state)
{
    const TDevMode* settings = GetDevMode();
    if (state == dcInformation) {
        const auto metrics = backend_->metrics(name_, settings);
        if (!metrics)
            RaiseInvalidPrinter();
        information_ = std::make_unique<InformationContext>(*metrics);
    } else {
        // The title is cut to TitleStringLength; an empty output file name sends the job to the
        // printer.
        job_ = backend_->startJob(name_, settings, {title_.substr(0, TitleStringLength), outputFileName_});
        if (!job_)
            RaiseInvalidPrinter();
    }
}

void TPrintDevice::RaiseInvalidPrinter() const
{
    RaiseReportError("Invalid Printer - " + name_.device + " on " + name_.port + " (" + name_.driver + ")");
}

void TPrintDevice::DropContext()
{
    // Detaching first saves the canvas state while its painter is still valid.
    if (canvas_)
        canvas_->Detach();
    information_.reset();
    job_.reset();
}

QPainter* TPrintDevice::ContextPainter()
{
    // While printing only job_ exists, since SetDCState drops the information context before
    // starting the job; null when neither exists.
    return information_ ? &information_->painter : job_ ? &job_->painter() : nullptr;
}

DeviceMetrics TPrintDevice::ContextMetrics() const
{
    return information_ ? information_->metrics : job_ ? job_->metrics() : DeviceMetrics{};
}

void TPrintDevice::AttachCanvas()
{
    // A canvas made before any context stays detached until the next context attaches it.
    if (QPainter* painter = ContextPainter(); canvas_ && painter)
        canvas_->Attach(*painter, ContextMetrics().logPixelsY);
}

QPainter* TPrintDevice::GetHandle()
{
    if (state_ == dcNone)
        SetDCState(dcInformation);
    return ContextPainter();
}

DeviceMetrics TPrintDevice::GetDeviceCaps()
{
    GetHandle();
    // Brings the metrics up to date when settings changed while in the information state.
    ResetDevice(false);
    return ContextMetrics();
}

TPrintCanvas& TPrintDevice::GetCanvas()
{
    if (!canvas_) {
        // Made on first request and attached at once when a context already exists.
        canvas_ = std::make_unique<TPrintCanvas>(*this);
        AttachCanvas();
    }
    return *canvas_;
}

TDevMode* TPrintDevice::GetDevMode()
{
    // Triggers the lazy selection of the default line, so devMode_ is filled whenever there are
    // printers.
    GetDeviceIndex();
    return devMode_ ? &*devMode_ : nullptr;
}

void TPrintDevice::SetOutputFileName(const std::string& name)
{
    // The job takes the file name when it starts, so it can change only while idle.
    RequireIdle();
    outputFileName_ = name;
}

void TPrintDevice::RequireIdle() const
{
    if (printing_)
        RaiseReportError("Invalid method call.  Device already printing.");
}

void TPrintDevice::RequirePrinting() const
{
    if (!printing_)
        RaiseReportError("Invalid method call.  Device is not printing.");
}

void TPrintDevice::ResetDevice(bool force)
{
    // Without force, metrics are refreshed only in the information state after a settings change;
    // during a job only NewPage forces it.
    if (!force && !(state_ == dcInformation && settingsChanged_))
        return;
    settingsChanged_ = false;
    const TDevMode* settings = devMode_ ? &*devMode_ : nullptr;
    if (information_) {
        const auto metrics = backend_->metrics(name_, settings);
        if (!metrics)
            RaiseInvalidPrinter();
        information_->metrics = *metrics;
    } else if (job_ && settings) {
        job_->resetSettings(*settings);
    }
    // Reattaching passes the canvas the possibly changed vertical pixels per inch.
    AttachCanvas();
}

void TPrintDevice::BeginDoc()
{
    RequireIdle();
    ResetDevice(false);
    // The flags are set only after the job context is made, so a printer that cannot start a job
    // leaves the device idle.
    SetDCState(dcPrinting);
    printing_ = true;
    aborted_ = false;
    pageOpen_ = false;
}

void TPrintDevice::NewPage(bool startNext)
{
    RequirePrinting();
    // After closing a page the abort procedure handles events; a cancel handled there may have run
    // Abort and EndDoc, so printing_ is checked again.
    if (pageOpen_ && job_) {
        job_->endPage();
        pageOpen_ = false;
        // A cancel button handled here may have ended the job already.
        if (!DeviceAbortProc() || !printing_)
            return;
    }
    // Settings changed between pages are forced onto the job for the next page.
    if (settingsChanged_)
        ResetDevice(true);
    else
        AttachCanvas();
    if (startNext && job_) {
        job_->startPage();
        // A page may bring its own drawing target.
        AttachCanvas();
    }
    // NewPage(false) closes the current page without opening another.
    pageOpen_ = startNext;
}

void TPrintDevice::EndDoc()
{
    RequirePrinting();
    if (pageOpen_ && job_)
        job_->endPage();
    pageOpen_ = false;
    // Moved out so SetDCState(dcNone) does not release it; it is finished only after the device is
    // idle again, so a failing finish leaves the device idle.
    std::unique_ptr<PrintJob> job = std::move(job_);
    const bool aborted = aborted_;
    SetDCState(dcNone);
    printing_ = false;
    aborted_ = false;
    // Counts every ended job, aborted or not.
    ++jobsEnded_;
    lastSavedFile_.clear();
    if (job && !aborted)
        lastSavedFile_ = job->finish();
}

void TPrintDevice::Abort()
{
    RequirePrinting();
    // aborted_ makes the EndDoc below skip finish, so a cancelled job hands nothing over.
    if (job_)
        job_->cancel();
    aborted_ = true;
    pageOpen_ = false;
    EndDoc();
}

bool TPrintDevice::PassThrough(const std::string& bytes)
{
    RequirePrinting();
    return job_ && job_->passThrough(bytes);
}

const PrinterCapabilities& TPrintDevice::Capabilities()
{
    static const PrinterCapabilities none;
    if (NoPrinters())
        return none;
    // Makes sure a line is selected, so name_ names the printer whose capabilities are cached
    // until FreeDevMode.
    GetHandle();
    if (!capabilities_)
        capabilities_ = backend_->capabilities(name_);
    return *capabilities_;
}

bool TPrintDevice::SavesToFile()
{
    return Capabilities().savesToFile;
}

const std::vector<NamedNumber>& TPrintDevice::GetBins()
{
    return Capabilities().bins;
}

bool TPrintDevice::SelectBin(const std::string& name, bool exact)
{
    if (!GetDevMode())
        return false;
    for (const NamedNumber& bin : GetBins()) {
        const bool match = exact ? bin.name == name : upper(bin.name).contains(upper(name));
        if (!match)
            continue;
        // The first matching bin decides: if it is already the source, nothing changes and the
        // answer is false.
        if (devMode_->dmDefaultSource == bin.number)
            return false;
        devMode_->dmDefaultSource = static_cast<std::int16_t>(bin.number);
        ChangeSetting(DM_DEFAULTSOURCE);
        return true;
    }
    return false;
}

const std::vector<NamedNumber>& TPrintDevice::GetPapers()
{
    return Capabilities().papers;
}

bool TPrintDevice::SupportsPaperSize(int paper)
{
    // A paper size counts as supported only when the settings carry the paper-size field and the
    // printer lists that code.
    if (!GetDevMode() || !(devMode_->dmFields & DM_PAPERSIZE))
        return false;
    for (const NamedNumber& p : GetPapers())
        if (p.number == paper)
            return true;
    return false;
}

PaperExtents TPrintDevice::GetPaperExtents()
{
    return Capabilities().extents;
}

bool TPrintDevice::SetPaperSize(int paper, int width, int length)
{
    RequireIdle();
    if (!GetDevMode())
        return false;
    TDevMode& dm = *devMode_;
    // Both dimensions given means a custom size in tenths of a millimetre: with extents 500–3000
    // by 500–5000, 2100 by 2970 is stored as DMPAPER_USER, 4000 wide is refused, and the same size
    // as before returns false.
    if (width != 0 && length != 0) {
        const PaperExtents e = GetPaperExtents();
        if (!SupportsPaperSize(DMPAPER_USER) || (dm.dmPaperWidth == width && dm.dmPaperLength == length)
            || width < e.minWidth || width > e.maxWidth || length < e.minLength || length > e.maxLength)
            return false;
        paper = DMPAPER_USER;
    } else {
        if (!SupportsPaperSize(paper)
            || (dm.dmPaperSize == paper && dm.dmPaperWidth == 0 && dm.dmPaperLength == 0))
            return false;
        // A standard code is stored with zero width and length, so the code is not overridden by
        // an earlier custom size.
        width = length = 0;
    }
    dm.dmPaperSize = static_cast<std::int16_t>(paper);
    dm.dmPaperWidth = static_cast<std::int16_t>(width);
    dm.dmPaperLength = static_cast<std::int16_t>(length);
    ChangeSetting(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    return true;
}

void TPrintDevice::ChangeSetting(std::uint32_t field)
{
    // Marks the field present and the settings changed, so the next reset or context uses them.
    devMode_->dmFields |= field;
    settingsChanged_ = true;
}

int TPrintDevice::GetOrientation()
{
    GetHandle();
    // Settings store portrait as 1 and landscape as 2; this returns 0 or 1.
    return GetDevMode() ? devMode_->dmOrientation - 1 : 0;
}

void TPrintDevice::SetOrientation(int orientation)
{
    // poDefault leaves the settings alone; the stored value is orientation + 1.
    if (!GetDevMode() || orientation == poDefault || devMode_->dmOrientation == orientation + 1)
        return;
    devMode_->dmOrientation = static_cast<std::int16_t>(orientation + 1);
    ChangeSetting(DM_ORIENTATION);
}

int TPrintDevice::GetMaxCopies()
{
    return NoPrinters() ? 1 : Capabilities().maxCopies;
}

void TPrintDevice::SetCopies(int copies)
{
    RequireIdle();
    // Copies outside 1..GetMaxCopies() are ignored, so with the PDF printer's maximum of 1 only a
    // single copy is ever stored.
    if (!GetDevMode() || copies <= 0 || copies > GetMaxCopies() || devMode_->dmCopies == copies)
        return;
    devMode_->dmCopies = static_cast<std::int16_t>(copies);
    ChangeSetting(DM_COPIES);
}

int TPrintDevice::GetDuplex()
{
    return GetDevMode() ? DuplexModeOf(devMode_->dmDuplex) : 0;
}

void TPrintDevice::SetDuplex(int duplex)
{
    RequireIdle();
    // The device's duplex mode plus one is the settings value: 0 becomes DMDUP_SIMPLEX.
    if (!CanDuplex() || devMode_->dmDuplex == duplex + 1)
        return;
    devMode_->dmDuplex = static_cast<std::int16_t>(duplex + 1);
    ChangeSetting(DM_DUPLEX);
}

bool TPrintDevice::CanDuplex()
{
    return GetDevMode() && (devMode_->dmFields & DM_DUPLEX);
}

bool TPrintDevice::GetCollate()
{
    // Only the value 1 counts as collated.
    return GetDevMode() && devMode_->dmCollate == 1;
}

void TPrintDevice::SetCollate(bool collate)
{
    RequireIdle();
    if (!CanCollate() || devMode_->dmCollate == (collate ? 1 : 0))
        return;
    devMode_->dmCollate = collate ? 1 : 0;
    ChangeSetting(DM_COLLATE);
}

bool TPrintDevice::CanCollate()
{
    return GetDevMode() && (devMode_->dmFields & DM_COLLATE);
}

int TPrintDevice::GetPageWidthPixels()
{
    // Through GetDeviceCaps, so pending setting changes reach the metrics first.
    return GetDeviceCaps().horzRes;
}

int TPrintDevice::GetPageHeightPixels()
{
    return GetDeviceCaps().vertRes;
}

void SetPrinterSetupWindow(PrinterSetupWindow window)
{
    setupWindow() = std::move(window);
}

TPrintDevice& GetReportDevice()
{
    auto& device = reportDevice();
    // Made on first use over the system's printers.
    if (!device)
        device = std::make_unique<TPrintDevice>(MakeSystemPrinterBackend());
    return *device;
}

TPrintDevice& ResetReportDevice(std::unique_ptr<PrinterBackend> backend)
{
    auto& device = reportDevice();
    // Replacing the slot destroys the previous device along with its context.
    device = std::make_unique<TPrintDevice>(std::move(backend));
    return *device;
}

bool DeviceAbortProc()
{
    // Pending events are handled first, so a cancel they bring is seen at once; without a device
    // the job is never reported aborted.
    platform::processPendingEvents();
    const auto& device = reportDevice();
    return !(device && device->Aborted());
}

} // namespace report
