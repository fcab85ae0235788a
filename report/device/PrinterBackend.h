// The printing system behind the printer device: printer list, settings, capabilities, contexts and jobs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace report {

// Field flags of a printer settings record, with the Windows values.
enum TDevModeField : std::uint32_t {
    DM_ORIENTATION = 0x1,
    DM_PAPERSIZE = 0x2,
    DM_PAPERLENGTH = 0x4,
    DM_PAPERWIDTH = 0x8,
    DM_COPIES = 0x100,
    DM_DEFAULTSOURCE = 0x200,
    DM_DUPLEX = 0x1000,
    DM_COLLATE = 0x8000,
};

constexpr std::int16_t DMORIENT_PORTRAIT = 1;
constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
constexpr std::int16_t DMDUP_SIMPLEX = 1;
constexpr std::int16_t DMDUP_VERTICAL = 2;
constexpr std::int16_t DMDUP_HORIZONTAL = 3;
// The device's duplex mode (0 one-sided, 1 vertical, 2 horizontal) of a settings record's value;
// a value that names none is one-sided.
constexpr int DuplexModeOf(int dmDuplex)
{
    return dmDuplex >= DMDUP_SIMPLEX && dmDuplex <= DMDUP_HORIZONTAL ? dmDuplex - 1 : 0;
}
constexpr std::int16_t DMPAPER_LETTER = 1;
constexpr std::int16_t DMPAPER_A4 = 9;
constexpr std::int16_t DMPAPER_USER = 256;
constexpr std::int16_t DMBIN_AUTO = 7;
// The paper list's line for a size of the user's own (DMPAPER_USER).
constexpr const char* CustomPaperName = "Personalizado";

// A printer's settings record (the platform's DEVMODE): only the fields the engine uses.
// Paper sizes are in tenths of a millimetre; a paper width and length both set override the code.
struct TDevMode {
    std::uint32_t dmFields = 0;
    std::int16_t dmOrientation = DMORIENT_PORTRAIT;
    std::int16_t dmPaperSize = DMPAPER_LETTER;
    std::int16_t dmPaperLength = 0;
    std::int16_t dmPaperWidth = 0;
    std::int16_t dmCopies = 1;
    std::int16_t dmDefaultSource = DMBIN_AUTO;
    std::int16_t dmDuplex = DMDUP_SIMPLEX;
    std::int16_t dmCollate = 0;
    bool operator==(const TDevMode&) const = default;
};

// The three names that identify one printer line.
struct PrinterName {
    std::string device;
    std::string driver;
    std::string port;
};

// One installed printer: its driver and the ports it prints to (one printer line per port).
struct PrinterEntry {
    std::string device;
    std::string driver;
    std::vector<std::string> ports;
};

// A bin or paper name with the platform's number for it.
struct NamedNumber {
    std::string name;
    int number = 0;
    bool operator==(const NamedNumber&) const = default;
};

// Smallest and largest custom paper, tenths of a millimetre.
struct PaperExtents {
    int minWidth = 0;
    int minLength = 0;
    int maxWidth = 0;
    int maxLength = 0;
};

struct PrinterCapabilities {
    std::vector<NamedNumber> bins;
    std::vector<NamedNumber> papers;
    int maxCopies = 1;
    PaperExtents extents;
    // Each job becomes a file of its own that the user saves (the PDF printer): the copies of a
    // print belong in one job, or the user would be asked once per copy.
    bool savesToFile = false;
};

// What a printer context tells about its page, in device pixels (the device-capability queries).
struct DeviceMetrics {
    int logPixelsX = 0;
    int logPixelsY = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int horzRes = 0;
    int vertRes = 0;
    bool operator==(const DeviceMetrics&) const = default;
};

// A print job's context: drawing goes through its painter, whose origin is the printable area's corner.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    virtual QPainter& painter() = 0;
    virtual DeviceMetrics metrics() const = 0;
    virtual void startPage() = 0;
    virtual void endPage() = 0;
    // New settings for the pages started from now on.
    virtual void resetSettings(const TDevMode& settings) = 0;
    // Closes the job and hands it over; a job without pages hands over nothing. Returns the file
    // the job was saved as, empty when it went to a queue or was not saved.
    // Raises EVeveviVevidev when it cannot be handed over.
    virtual std::string finish() = 0;
    // Closes the job and throws its output away.
    virtual void cancel() = 0;
    // Bytes for the printer itself, passed on unfiltered; false when this printer takes none.
    virtual bool passThrough(const std::string&) { return false; }
};

struct JobInfo {
    std::string title;
    std::string outputFileName; // empty: to the printer
};

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;
    virtual std::vector<PrinterEntry> printers() = 0;
    // The platform's default printer, when there is one.
    virtual std::optional<PrinterName> defaultPrinter() = 0;
    // The printer's current settings; none when it cannot be opened or has none.
    virtual std::optional<TDevMode> settings(const PrinterName& printer) = 0;
    virtual PrinterCapabilities capabilities(const PrinterName& printer) = 0;
    // The metrics an information context would give; none when no context can be made.
    virtual std::optional<DeviceMetrics> metrics(const PrinterName& printer, const TDevMode* settings) = 0;
    // A printing context with its job open; null when none can be made.
    virtual std::unique_ptr<PrintJob> startJob(const PrinterName& printer, const TDevMode* settings,
                                               const JobInfo& job) = 0;
};

} // namespace report
