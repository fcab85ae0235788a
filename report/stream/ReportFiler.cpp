// Recording a report into a report stream: the output by stream mode, page records, state diffs and commands.
#include "ReportFiler.h"

#include "report/engine/ReportOutput.h"

#include "report/device/PrintDevice.h"
#include "report/engine/ReportFormat.h"

#include "foundation/qorDialogs.h"
#include "platform/Cp1252.h"
#include "platform/Events.h"
#include "platform/GdiCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Bytes wait in memory until this many have gathered; the stream is touched only on flushes and patches.
constexpr std::size_t BufferSize = 16384;
// Where a page record's forward link lies after the record's code byte and back link.
constexpr std::int32_t ForwardLinkOffset = 5;

// Decides where RecordAsBlock puts the block's left edge relative to x.
enum TextAlignment { taLeft, taCenter, taRight };

// Little-endian: the low byte comes first, so 0x1234 gives the bytes 0x34, 0x12.
std::string word(std::uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// Four little-endian bytes taken from the two's-complement bits, so -1 gives four 0xFF bytes.
std::string longBytes(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return word(static_cast<std::uint16_t>(bits)) + word(static_cast<std::uint16_t>(bits >> 16));
}

// Encodes the image as a BMP file in memory; those bytes are what the graphic records carry for
// gkBitmap.
std::string BitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Never returns: raises a report error carrying the device's own error text.
[[noreturn]] void raiseOutputError(const QIODevice& output)
{
    RaiseReportError(output.errorString().toStdString());
}

} // namespace

TReportFiler::TReportFiler() : TBaseReport(okStream) {}

TReportFiler::~TReportFiler() = default;

// ---- the run ----

void TReportFiler::Start()
{
    // Clears all per-run recording state before the run begins: page list, link positions, page
    // counters, graphic slots and any pending reuse.
    lastOutputCode_ = outputCode_ = scOutputBoth;
    pageRecords_.clear();
    forwardLinkPos_ = pageCountPos_ = 0;
    pagesWritten_ = pageSequence_ = 0;
    pageOpen_ = false;
    graphicSlots_.fill(0);
    lastGraphicPos_ = pendingReuse_ = 0;
    // The first callback opens the output and writes the file header; the second counts the page
    // and opens its record.
    BeginRun(
        [this] {
            OpenOutput();
            ResetPrinterMetrics();
            if (NoPrinters())
                SetDeviceTexts("Preview Only", "Preview Only", "Preview");
            WriteFileHeader();
            // The state the run sets up before page 1 belongs to page 1's record.
            suspended_ = true;
        },
        [this] {
            // The page is counted before its record is written, so the record carries the updated
            // sequence number.
            CountPage();
            // Lifting the suspension before BeginPageRecord lets its forced state writes pass
            // Recording().
            suspended_ = false;
            BeginPageRecord();
        });
}

// A memory stream is saved after OnAfterPrint, so that event fires even when saving fails.
void TReportFiler::Finish()
{
    // CloseOutput runs as EndRun's callback.
    EndRun([this] { CloseOutput(); });
    if (StreamMode == smMemory)
        SaveMemoryStream();
}

void TReportFiler::SaveMemoryStream()
{
    // Writes the whole of memory_ to FileName, truncating any existing file. A failure to open, or
    // a short write, raises a report error.
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseReportError(file.errorString().toStdString() + ": " + FileName);
    if (file.write(memory_) != memory_.size())
        raiseOutputError(file);
}

void TReportFiler::NewPage()
{
    // The first callback closes the current record, not as the last one, and suspends recording.
    // The second refreshes the printer metrics when a printer exists, counts the page and opens
    // the next record.
    SwitchPage(
        [this] {
            // While suspended nothing is written, so the position patched into this page's forward
            // link is exactly where the next record will start.
            EndPageRecord(false);
            suspended_ = true;
        },
        [this] {
            if (!NoPrinters())
                ReadDeviceMetrics();
            CountPage();
            suspended_ = false;
            BeginPageRecord();
        });
}

// The page leaves the stream: writing goes on where its record began, and the previous page's
// forward link is patched again when the next page starts or the report ends.
void TReportFiler::UncountPage()
{
    // Only an open record of a page that is not skipped has bytes to take back; a skipped page
    // never got a record.
    const bool discard = pageOpen_ && !PageSkipped;
    TBaseReport::UncountPage();
    if (!discard)
        return;
    // Flushing first puts all of the page's bytes on the device, so seeking back to its start lets
    // later writes overwrite them.
    FlushBuffer();
    const std::int32_t start = pageRecords_.back();
    pageRecords_.pop_back();
    if (!output_->seek(start))
        raiseOutputError(*output_);
    // Position() now continues from the discarded record's start.
    bufferBase_ = start;
    pageOpen_ = false;
    --pagesWritten_;
    --pageSequence_;
    ForgetGraphicsFrom(start);
    // The previous record's forward link becomes the one to patch again, and with no records left
    // there is none. With records at 200 and 900, discarding 900 gives 205.
    forwardLinkPos_ = pageRecords_.empty() ? 0 : pageRecords_.back() + ForwardLinkOffset;
}

void TReportFiler::CountPage()
{
    // A skipped page moves neither counter, matching BeginPageRecord, which writes no record for
    // it.
    if (PageSkipped)
        return;
    ++pagesWritten_;
    ++pageSequence_;
}

platform::GdiCanvas& TReportFiler::GetCanvas()
{
    // With a printer, the device's canvas is used. Otherwise a 16×16 image canvas is created on
    // first use and kept for later calls.
    if (!NoPrinters())
        return Device().GetCanvas().CreateHandle();
    // Without a printer text is measured on a screen-like canvas of our own.
    if (!canvas_) {
        canvasImage_ = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        painter_ = std::make_unique<QPainter>(&canvasImage_);
        canvas_ = std::make_unique<platform::GdiCanvas>(*painter_);
    }
    return *canvas_;
}

// ---- the output ----

void TReportFiler::OpenOutput()
{
    try {
        // The device is chosen by StreamMode. memory_ receives the bytes in memory mode, and
        // ownOutput_ holds any device the call creates.
        output_ = OpenReportOutput(StreamMode, FileName, Stream, &memory_, ownOutput_);
    } catch (const EVeveviVevidev& failure) {
        if (StreamMode == smUser && !Stream)
            throw;
        ReleaseOutput();
        foundation::MessageDlg("Error initializing stream \"" + FileName + "\"", foundation::mkError,
                               foundation::MessageButtons({foundation::mbOK}), 0);
        AbortStart();
    }
    // Positions count from 0, the same absolute offsets that PatchBytes seeks to.
    buffer_ = {};
    bufferBase_ = 0;
    suspended_ = false;
}

// A page discarded last leaves bytes behind the end that the stream does not need.
void TReportFiler::CloseOutput()
{
    // The output is released when this scope ends, even when ending the record, patching or
    // flushing throws.
    struct Release {
        TReportFiler& filer;
        ~Release() { filer.ReleaseOutput(); }
    } release{*this};
    // Closes the last page and patches its forward link with 0, which ends the chain.
    EndPageRecord(true);
    PatchPageCount();
    FlushBuffer();
    // Only file and memory-buffer devices can be cut to bufferBase_; any other device keeps its
    // tail.
    if (auto* file = dynamic_cast<QFileDevice*>(output_))
        file->resize(bufferBase_);
    else if (auto* memory = dynamic_cast<QBuffer*>(output_))
        memory->buffer().truncate(bufferBase_);
}

void TReportFiler::ReleaseOutput()
{
    // output_ is not owning; only a device the filer created is destroyed, and bytes still
    // buffered are dropped.
    output_ = nullptr;
    ownOutput_.reset();
    buffer_ = {};
}

std::int32_t TReportFiler::Position() const
{
    // The absolute offset of the next byte: flushed bytes plus bytes still in the buffer.
    return static_cast<std::int32_t>(bufferBase_ + buffer_.Position());
}

void TReportFiler::FlushBuffer()
{
    // Does nothing without an output or with an empty buffer.
    if (!output_ || buffer_.Bytes().empty())
        return;
    // bufferBase_ advances only after a complete write; a short write raises instead.
    const std::string bytes = buffer_.TakeBytes();
    buffer_ = {};
    if (output_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        raiseOutputError(*output_);
    bufferBase_ += static_cast<std::int64_t>(bytes.size());
}

// Flushes first so the patched position is already on the device, writes at it, then seeks back to
// bufferBase_ so appending goes on at the end. Any failed seek or write raises.
void TReportFiler::PatchBytes(std::int32_t position, const std::string& bytes)
{
    FlushBuffer();
    if (!output_->seek(position)
        || output_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())
        || !output_->seek(bufferBase_))
        raiseOutputError(*output_);
}

// Writes four little-endian bytes, as longBytes lays them out.
void TReportFiler::PatchLong(std::int32_t position, std::int32_t value)
{
    PatchBytes(position, longBytes(value));
}

// ---- header and page records ----

void TReportFiler::WriteFileHeader()
{
    TStreamHeader header;
    // The title is converted to cp1252 before it is cut, so the limit counts cp1252 bytes.
    header.Title = platform::utf8ToCp1252(Title).substr(0, TitleStringLength);
    header.FirstPage = static_cast<std::uint16_t>(FirstPage);
    header.LastPage = static_cast<std::uint16_t>(LastPage);
    header.PageWidth = UnitsToInchesX(GetPageWidth());
    header.PageHeight = UnitsToInchesY(GetPageHeight());
    header.UnprintableLeft = UnprintableLeft;
    header.UnprintableRight = UnprintableRight;
    header.UnprintableTop = UnprintableTop;
    header.UnprintableBottom = UnprintableBottom;
    // The report's orientation is overridden by the device's when a printer exists. Bin, collate,
    // duplex, copies and paper come from the device mode only when the device has one.
    header.Orientation = static_cast<std::uint8_t>(GetOrientation());
    if (!NoPrinters()) {
        header.Orientation = static_cast<std::uint8_t>(Device().GetOrientation());
        if (const TDevMode* settings = Device().GetDevMode()) {
            header.Bin = static_cast<std::uint16_t>(settings->dmDefaultSource);
            header.Collate = static_cast<std::uint8_t>(settings->dmCollate);
            header.Duplex = static_cast<std::uint8_t>(settings->dmDuplex);
            header.Copies = static_cast<std::uint16_t>(settings->dmCopies);
            header.PaperSize = static_cast<std::uint16_t>(settings->dmPaperSize);
            header.PaperWidth = static_cast<std::uint16_t>(settings->dmPaperWidth);
            header.PaperLength = static_cast<std::uint16_t>(settings->dmPaperLength);
        }
    }
    header.OutputFileName = platform::utf8ToCp1252(OutputFileName);
    buffer_.WriteHeader(header);
    // An absolute offset: where the header's page count lies, patched by PatchPageCount at close.
    pageCountPos_ = static_cast<std::int32_t>(bufferBase_) + header.PageCountPos;
}

void TReportFiler::BeginPageRecord()
{
    // A skipped page gets no record and pageOpen_ stays false, so Recording() blocks all of its
    // commands.
    if (PageSkipped)
        return;
    FlushBuffer();
    const std::int32_t start = Position();
    // The back link is the previous record's start, or 0 for the first page.
    const std::int32_t backLink = pageRecords_.empty() ? 0 : pageRecords_.back();
    // The forward link stays unpatched until this page ends.
    forwardLinkPos_ = start + ForwardLinkOffset;
    buffer_.WritePageRecord(backLink, static_cast<std::uint16_t>(pageSequence_), UnitsToInchesX(GetPageWidth()),
                            UnitsToInchesY(GetPageHeight()));
    pageRecords_.push_back(start);
    pageOpen_ = true;
    // Forcing writes every brush, font and pen property whatever was written last.
    forceState_ = true;
    WriteBrushChanges();
    WriteFontChanges();
    WritePenChanges();
    forceState_ = false;
    // Everything the commands of this page depend on, so that the page plays alone.
    WriteState(scScaleX);
    WriteState(scScaleY);
    WriteState(scTextBKMode);
    WriteState(scSetBKColor);
    WriteState(scFrameMode);
    WriteState(scLineMetrics);
    // Repeats the current output code, which WriteState also notes as the last one written.
    WriteState(outputCode_);
}

void TReportFiler::EndPageRecord(bool last)
{
    // scEndPage is written once, only for an open record.
    if (pageOpen_ && output_) {
        buffer_.WriteByte(scEndPage);
        pageOpen_ = false;
    }
    // A forward link position of 0 means there is no record to link. The last page gets 0; any
    // other gets the position where the next record starts.
    if (forwardLinkPos_ > 0 && output_) {
        FlushBuffer();
        PatchLong(forwardLinkPos_, last ? 0 : Position());
    }
}

void TReportFiler::PatchPageCount()
{
    // Patched only once a header exists; the cast keeps the low 16 bits of the count.
    if (pageCountPos_ > 0)
        PatchBytes(pageCountPos_, word(static_cast<std::uint16_t>(pagesWritten_)));
}

// ---- state ----

bool TReportFiler::Recording() const
{
    // Commands are recorded only while printing, with an output, not suspended, inside an open
    // page record and with output not suppressed.
    return Printing && output_ && !suspended_ && pageOpen_ && !OutputSuppressed();
}

void TReportFiler::WriteState(std::uint8_t code)
{
    if (!Recording())
        return;
    // The code comes first, then that state's value; the three output codes carry no value.
    buffer_.WriteByte(code);
    switch (code) {
    case scScaleX: buffer_.WriteSingle(GetScaleX()); break;
    case scScaleY: buffer_.WriteSingle(GetScaleY()); break;
    case scTextBKMode: buffer_.WriteByte(static_cast<std::uint8_t>(GetTextBKMode())); break;
    case scSetBKColor: buffer_.WriteLong(static_cast<std::int32_t>(GetBKColor())); break;
    case scFrameMode: buffer_.WriteByte(FrameMode); break;
    case scOrientation: buffer_.WriteByte(static_cast<std::uint8_t>(GetOrientation())); break;
    case scLineMetrics:
        buffer_.WriteSingle(LineAscent);
        buffer_.WriteSingle(LineDescent);
        buffer_.WriteSingle(LineHeight);
        break;
    case scPreviewOnly:
    case scPrinterOnly:
    case scOutputBoth:
        lastOutputCode_ = code;
        break;
    default:
        break;
    }
    EndCommand();
}

void TReportFiler::SetFrameMode(std::uint8_t mode)
{
    // Each setter applies the value through the base first and then records the value the base now
    // holds.
    TBaseReport::SetFrameMode(mode);
    WriteState(scFrameMode);
}

void TReportFiler::SetBKColor(TColor color)
{
    TBaseReport::SetBKColor(color);
    WriteState(scSetBKColor);
}

void TReportFiler::SetScaleX(double percent)
{
    TBaseReport::SetScaleX(percent);
    WriteState(scScaleX);
}

void TReportFiler::SetScaleY(double percent)
{
    TBaseReport::SetScaleY(percent);
    WriteState(scScaleY);
}

void TReportFiler::SetTextBKMode(TBKMode mode)
{
    TBaseReport::SetTextBKMode(mode);
    WriteState(scTextBKMode);
}

void TReportFiler::SetOrientation(TOrientation orientation)
{
    TBaseReport::SetOrientation(orientation);
    WriteState(scOrientation);
}

bool TReportFiler::SelectBin(const std::string& name)
{
    // The name is recorded whether or not the base could select the bin.
    const bool selected = TBaseReport::SelectBin(name);
    if (Recording()) {
        buffer_.WriteByte(scSelectBin);
        buffer_.WriteText(platform::utf8ToCp1252(name));
        EndCommand();
    }
    return selected;
}

void TReportFiler::UpdateLineHeight()
{
    TBaseReport::UpdateLineHeight();
    WriteState(scLineMetrics);
}

// The filer's own mask stays as it is: it records everything, and the player selects.
void TReportFiler::WriteOutputCode(std::uint8_t code)
{
    // outputCode_ always follows the latest call so that the next page record repeats it; it is
    // written only when it differs from the code written last.
    outputCode_ = code;
    if (code != lastOutputCode_)
        WriteState(code);
}

void TReportFiler::OutputToPreviewOnly()
{
    WriteOutputCode(scPreviewOnly);
}

void TReportFiler::OutputToPrinterOnly()
{
    WriteOutputCode(scPrinterOnly);
}

void TReportFiler::OutputToBoth()
{
    WriteOutputCode(scOutputBoth);
}

// Writes code and value when the value differs from the one written last, or state is forced.
template <typename T, typename Write>
void TReportFiler::WriteChange(std::uint8_t code, const T& value, T& last, Write write)
{
    // Unless state is forced, an unchanged value writes nothing.
    if (!forceState_ && value == last)
        return;
    buffer_.WriteByte(code);
    write(value);
    last = value;
}

void TReportFiler::WriteBrushChanges()
{
    if (!Recording())
        return;
    const TReportBrush& brush = GetBrush();
    const auto writeLong = [this](TColor v) { buffer_.WriteLong(static_cast<std::int32_t>(v)); };
    const auto writeByte = [this](std::uint8_t v) { buffer_.WriteByte(v); };
    WriteChange(scBrushColor, brush.Color, lastBrushColor_, writeLong);
    WriteChange(scBrushStyle, static_cast<std::uint8_t>(brush.Style), lastBrushStyle_, writeByte);
    // A present bitmap is written every time, with flag 1 and its graphic. Its removal is written
    // once, with flag 0.
    if (!brush.Bitmap.isNull()) {
        buffer_.WriteByte(scBrushBitmap);
        buffer_.WriteByte(1);
        WriteGraphic(gkBitmap, BitmapBytes(brush.Bitmap));
        lastBrushBitmap_ = true;
    } else if (lastBrushBitmap_ || forceState_) {
        buffer_.WriteByte(scBrushBitmap);
        buffer_.WriteByte(0);
        lastBrushBitmap_ = false;
    }
}

void TReportFiler::WritePenChanges()
{
    if (!Recording())
        return;
    const TReportPen& pen = GetPen();
    const auto writeByte = [this](std::uint8_t v) { buffer_.WriteByte(v); };
    const auto writeLong = [this](TColor v) { buffer_.WriteLong(static_cast<std::int32_t>(v)); };
    WriteChange(scPenColor, pen.Color, lastPen_.Color, writeLong);
    WriteChange(scPenMode, static_cast<std::uint8_t>(pen.Mode), lastPen_.Mode, writeByte);
    WriteChange(scPenStyle, static_cast<std::uint8_t>(pen.Style), lastPen_.Style, writeByte);
    // The width is stored in inches so the player converts it with its own DPI; 6 px at 600 XDPI
    // is recorded as 0.01.
    const double width = static_cast<double>(pen.Width) / XDPI;
    WriteChange(scPenWidth, width, lastPen_.Width, [this](double v) { buffer_.WriteSingle(v); });
}

void TReportFiler::FontChanged()
{
    TBaseReport::FontChanged();
    if (!FontSyncSuspended)
        WriteFontChanges();
}

void TReportFiler::WriteFontChanges()
{
    if (!Recording())
        return;
    const TFontState& f = FontState;
    FontRecord& last = lastFont_;
    // Compared after the other properties to see whether any of them was written.
    const std::int32_t start = buffer_.Position();
    const auto writeByte = [this](std::uint8_t v) { buffer_.WriteByte(v); };
    const auto writeFlag = [this](bool v) { buffer_.WriteByte(v ? 1 : 0); };
    const auto writeText = [this](const std::string& v) { buffer_.WriteText(platform::utf8ToCp1252(v)); };
    const auto writeLong = [this](TColor v) { buffer_.WriteLong(static_cast<std::int32_t>(v)); };
    WriteChange(scFontName, f.Name, last.Name, writeText);
    WriteChange(scFontColor, f.Color, last.Color, writeLong);
    WriteChange(scFontPitch, f.Pitch, last.Pitch, writeByte);
    WriteChange(scFontCharset, f.Charset, last.Charset, writeByte);
    WriteChange(scFontBold, f.Bold, last.Bold, writeFlag);
    WriteChange(scFontItalic, f.Italic, last.Italic, writeFlag);
    WriteChange(scFontUnderline, f.Underline, last.Underline, writeFlag);
    WriteChange(scFontStrikeOut, f.StrikeOut, last.StrikeOut, writeFlag);
    WriteChange(scFontSuperscript, f.Superscript, last.Superscript, writeFlag);
    WriteChange(scFontSubscript, f.Subscript, last.Subscript, writeFlag);
    const auto writeWord = [this](std::int16_t v) { buffer_.WriteWord(static_cast<std::uint16_t>(v)); };
    WriteChange(scFontRotation, f.Rotation, last.Rotation, writeWord);
    WriteChange(scFontAlign, f.Align, last.Align, writeByte);
    // A player fits its font to the sample's width when it meets the height, so the height comes
    // last, measured with the whole font, whenever anything about the font changed.
    if (!forceState_ && buffer_.Position() == start && f.Height == last.Height)
        return;
    // The height is followed by the sample width measured with the font as it now stands.
    buffer_.WriteByte(scFontHeight);
    buffer_.WriteSingle(f.Height);
    buffer_.WriteSingle(SampleWidth());
    last.Height = f.Height;
}

// The sample's width in inches, by which a player fits its own font to this one.
double TReportFiler::SampleWidth()
{
    // Recording is suspended while measuring, so the measurement cannot add anything to the
    // stream. The previous flag is restored on both the normal and the throwing path.
    const bool wasSuspended = suspended_;
    suspended_ = true;
    double width = 0;
    try {
        // Inches at 100% scale: the measured width is divided by the current X scale.
        width = UnitsToInchesX(TextWidth(StreamFontSample)) * 100.0 / GetScaleX();
    } catch (...) {
        suspended_ = wasSuspended;
        throw;
    }
    suspended_ = wasSuspended;
    // Recorded as a single, rounded up: a player measuring the same font must not find it wider.
    const float single = static_cast<float>(width);
    // For example, 0.1 becomes the float 0.100000001, which is already above it and is kept; a
    // float below the double is stepped up one place.
    return single < width ? std::nextafter(single, std::numeric_limits<float>::infinity()) : single;
}

// ---- commands ----

bool TReportFiler::BeginCommand()
{
    // Pending brush, font and pen changes go out before the command so the player has the same
    // state when it meets it. A false result means the caller writes nothing.
    CheckPrinting();
    if (!Recording())
        return false;
    WriteBrushChanges();
    WriteFontChanges();
    WritePenChanges();
    return true;
}

void TReportFiler::EndCommand()
{
    // Bytes are flushed only once the buffer holds at least BufferSize.
    if (buffer_.Bytes().size() >= BufferSize)
        FlushBuffer();
}

void TReportFiler::WriteXY(double x, double y)
{
    // Report units are converted to inches and shifted by the origin.
    buffer_.WritePoint({UnitsToInchesX(x) + OriginX, UnitsToInchesY(y) + OriginY});
}

// Layout: Y, text, then x, the order the player reads as Singles[0], Texts[0] and Singles[1].
void TReportFiler::RecordText(std::uint8_t code, const std::string& text, double x)
{
    buffer_.WriteByte(code);
    buffer_.WriteSingle(YPos + OriginY);
    buffer_.WriteText(platform::utf8ToCp1252(text));
    buffer_.WriteSingle(x + OriginX);
    EndCommand();
}

// Under amPositioning plain text with blanks goes down as a block of the width measured here, so
// the player spreads its words to that width whatever its own font measures.
bool TReportFiler::RecordAsBlock(const std::string& text, double x, int alignment)
{
    // Only unrotated text under amPositioning that contains a blank and no macro or format-block
    // start is recorded as a block.
    if (AccuracyMethod != amPositioning || FontState.Rotation != 0 || text.find(' ') == std::string::npos
        || text.find(MacroTokenStart) != std::string::npos || text.find(FormatBlockStart) != std::string::npos)
        return false;
    // The width is taken at 100% scale; shift is the same width in inches at the current scale and
    // zoom, used to move the block's left edge.
    const double width = TextWidth(text) * 100.0 / GetScaleX();
    const double shift = UnitsToInchesX(width) * 10000.0 / (GetScaleX() * ZoomPercent);
    // Centred text starts half the width left of x, and right-aligned text a full width left of
    // it.
    const double left = alignment == taLeft ? x : alignment == taCenter ? x - shift / 2 : x - shift;
    PrintBlock(text, left, width);
    return true;
}

void TReportFiler::PrintLeft(const std::string& text, double x)
{
    // When the text is recorded as a block, PrintBlock has already moved the cursor.
    if (!BeginCommand() || RecordAsBlock(text, x, taLeft))
        return;
    RecordText(scPrintLeft, text, x);
    // After recording, left text moves the cursor by its full width, centred text by half and
    // right text not at all.
    XPos = x;
    AdvanceCursor(TextWidth(text));
    platform::processPendingEvents();
}

void TReportFiler::PrintCenter(const std::string& text, double x)
{
    if (!BeginCommand() || RecordAsBlock(text, x, taCenter))
        return;
    RecordText(scPrintCenter, text, x);
    XPos = x;
    AdvanceCursor(TextWidth(text) / 2);
    platform::processPendingEvents();
}

void TReportFiler::PrintRight(const std::string& text, double x)
{
    if (!BeginCommand() || RecordAsBlock(text, x, taRight))
        return;
    RecordText(scPrintRight, text, x);
    XPos = x;
    platform::processPendingEvents();
}

void TReportFiler::PrintBlock(const std::string& text, double x, double width)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scPrintBlock);
    buffer_.WriteSingle(YPos + OriginY);
    buffer_.WriteText(platform::utf8ToCp1252(text));
    buffer_.WriteSingle(x + OriginX);
    buffer_.WriteSingle(UnitsToInchesX(width));
    EndCommand();
    XPos = x;
    AdvanceCursor(width);
    platform::processPendingEvents();
}

void TReportFiler::ShadeRect(double x1, double y1, double x2, double y2)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scShadeRect);
    WriteXY(x1, y1);
    WriteXY(x2, y2);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::RecordPoints(std::uint8_t code, std::initializer_list<double> coordinates)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(code);
    // Coordinates are taken in x,y pairs; an odd last value is dropped.
    for (auto c = coordinates.begin(); c + 1 < coordinates.end(); c += 2)
        WriteXY(c[0], c[1]);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::WriteRect(const platform::GdiRect& rect)
{
    // Device pixels go back to units and then to inches, like every other point.
    WriteXY(DeviceToUnitsX(rect.left), DeviceToUnitsY(rect.top));
    WriteXY(DeviceToUnitsX(rect.right), DeviceToUnitsY(rect.bottom));
}

void TReportFiler::RecordRect(std::uint8_t code, const platform::GdiRect& rect)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(code);
    WriteRect(rect);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::Rectangle(double x1, double y1, double x2, double y2)
{
    RecordPoints(scRectangle, {x1, y1, x2, y2});
}

void TReportFiler::Ellipse(double x1, double y1, double x2, double y2)
{
    RecordPoints(scEllipse, {x1, y1, x2, y2});
}

void TReportFiler::RoundRect(double x1, double y1, double x2, double y2, double width, double height)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scRoundRect);
    WriteXY(x1, y1);
    WriteXY(x2, y2);
    buffer_.WriteSingle(width);
    buffer_.WriteSingle(height);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    RecordPoints(scArc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TReportFiler::Chord(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    RecordPoints(scChord, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TReportFiler::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    RecordPoints(scPie, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TReportFiler::FillRect(const platform::GdiRect& rect)
{
    RecordRect(scFillRect, rect);
}

void TReportFiler::FrameRect(const platform::GdiRect& rect)
{
    RecordRect(scFrameRect, rect);
}

void TReportFiler::DrawFocusRect(const platform::GdiRect& rect)
{
    RecordRect(scDrawFocusRect, rect);
}

void TReportFiler::TextRect(const platform::GdiRect& clip, double x, double y, const std::string& text)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scTextRect);
    WriteRect(clip);
    WriteXY(x, y);
    buffer_.WriteText(platform::utf8ToCp1252(text));
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::FloodFill(double x, double y, TColor color, int fillStyle)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scFloodFill);
    WriteXY(x, y);
    buffer_.WriteLong(static_cast<std::int32_t>(color));
    buffer_.WriteLong(fillStyle);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::CopyRect(const platform::GdiRect&, platform::GdiCanvas&, const platform::GdiRect&)
{
    // Always raises: a stream cannot record a copy from another canvas.
    RaiseReportError("CopyRect() not supported in file mode.");
}

void TReportFiler::PrintData(const std::string& bytes)
{
    if (!BeginCommand())
        return;
    buffer_.WriteByte(scPrintData);
    // Pass-through data is cut to MaxPassThrough bytes.
    buffer_.WriteText(bytes.substr(0, MaxPassThrough));
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::PrintDataStream(QIODevice& stream, std::int64_t size)
{
    if (!BeginCommand())
        return;
    // A size of 0 or less reads the rest of the stream from its current position; the length is
    // recorded as 32 bits before the bytes.
    const QByteArray bytes = stream.read(size > 0 ? size : stream.size() - stream.pos());
    buffer_.WriteByte(scPrintDataStream);
    buffer_.WriteLong(static_cast<std::int32_t>(bytes.size()));
    buffer_.WriteBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    EndCommand();
    platform::processPendingEvents();
}

// Unmerged, MoveTo only remembers the position: line merging may still take the segment over.
void TReportFiler::MoveTo(double x, double y)
{
    if (!BeginCommand())
        return;
    // With merging suspended, the move is recorded at once.
    if (LineMergeSuspended) {
        buffer_.WriteByte(scMoveTo);
        WriteXY(x, y);
        EndCommand();
        return;
    }
    penX_ = x;
    penY_ = y;
    RememberPenPosition(x, y);
}

void TReportFiler::LineTo(double x, double y)
{
    if (!BeginCommand())
        return;
    if (!LineMergeSuspended) {
        const double fromX = penX_;
        const double fromY = penY_;
        penX_ = x;
        penY_ = y;
        // A segment the merging takes over writes nothing now. Otherwise the remembered start is
        // written as a move before the line.
        if (CheckPenPosition(x, y))
            return;
        buffer_.WriteByte(scMoveTo);
        WriteXY(fromX, fromY);
    }
    buffer_.WriteByte(scLineTo);
    WriteXY(x, y);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::Polygon(const std::vector<QPointF>& points)
{
    WritePoints(scPolygon, points);
}

void TReportFiler::Polyline(const std::vector<QPointF>& points)
{
    WritePoints(scPolyline, points);
}

// The points are laid out apart first, so a refused list leaves no half command behind.
void TReportFiler::WritePoints(std::uint8_t code, const std::vector<QPointF>& points)
{
    if (!BeginCommand())
        return;
    std::vector<TStreamPoint> inches;
    inches.reserve(points.size());
    for (const QPointF& p : points)
        inches.push_back({UnitsToInchesX(p.x()) + OriginX, UnitsToInchesY(p.y()) + OriginY});
    TStreamRecordWriter operands;
    operands.WritePoints(inches);
    // Only after every point is converted are the code and the operands appended together.
    buffer_.WriteByte(code);
    buffer_.WriteBytes(operands.Bytes());
    EndCommand();
    platform::processPendingEvents();
}

// ---- graphics ----

void TReportFiler::WriteGraphic(std::uint8_t kind, const std::string& data)
{
    // A pending reuse writes a reference to the earlier graphic instead of its data, and holds for
    // this one graphic only.
    if (pendingReuse_ != 0) {
        lastGraphicPos_ = pendingReuse_;
        buffer_.WriteGraphicReference(kind, pendingReuse_);
        pendingReuse_ = 0;
        return;
    }
    // Stores the absolute position of the graphic just written, for a later RegisterGraphic.
    lastGraphicPos_ = static_cast<std::int32_t>(bufferBase_) + buffer_.WriteGraphic(kind, data);
}

// A picture left out (its page is not selected) is not in the stream: registering it next must
// not name the picture written before it, and a reuse asked for it ends with it.
bool TReportFiler::BeginGraphicCommand()
{
    if (BeginCommand())
        return true;
    lastGraphicPos_ = 0;
    pendingReuse_ = 0;
    return false;
}

void TReportFiler::PrintBitmap(double x, double y, double factorX, double factorY, const QImage& bitmap)
{
    if (!BeginGraphicCommand())
        return;
    buffer_.WriteByte(scPrintBitmap);
    WriteGraphic(gkBitmap, BitmapBytes(bitmap));
    WriteXY(x, y);
    buffer_.WriteSingle(factorX);
    buffer_.WriteSingle(factorY);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::PrintBitmapRect(double x1, double y1, double x2, double y2, const QImage& bitmap)
{
    if (!BeginGraphicCommand())
        return;
    buffer_.WriteByte(scPrintBitmapRect);
    WriteGraphic(gkBitmap, BitmapBytes(bitmap));
    WriteXY(x1, y1);
    WriteXY(x2, y2);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::Draw(double x, double y, const QImage& graphic)
{
    if (!BeginGraphicCommand())
        return;
    buffer_.WriteByte(scDraw);
    WriteGraphic(gkBitmap, BitmapBytes(graphic));
    WriteXY(x, y);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::StretchDraw(const platform::GdiRect& rect, const QImage& graphic)
{
    if (!BeginGraphicCommand())
        return;
    buffer_.WriteByte(scStretchDraw);
    WriteGraphic(gkBitmap, BitmapBytes(graphic));
    WriteRect(rect);
    EndCommand();
    platform::processPendingEvents();
}

void TReportFiler::BrushCopy(const platform::GdiRect& target, const QImage& bitmap, const platform::GdiRect& source,
                             TColor replaced)
{
    if (!BeginGraphicCommand())
        return;
    buffer_.WriteByte(scBrushCopy);
    WriteGraphic(gkBitmap, BitmapBytes(bitmap));
    WriteRect(target);
    WriteRect(source);
    buffer_.WriteLong(static_cast<std::int32_t>(replaced));
    EndCommand();
    platform::processPendingEvents();
}

std::int32_t& TReportFiler::GraphicSlot(const char* operation, int index)
{
    // Slots are numbered from 1; any index outside 1..size raises an error naming the operation.
    if (index < 1 || index > static_cast<int>(graphicSlots_.size()))
        RaiseReportError(std::string(operation) + ": Index must be between 1 and "
                         + std::to_string(graphicSlots_.size()));
    return graphicSlots_[static_cast<std::size_t>(index - 1)];
}

void TReportFiler::RegisterGraphic(int index)
{
    // Stores the position of the last graphic written, which is 0 when none is known.
    GraphicSlot("RegisterGraphic", index) = lastGraphicPos_;
}

void TReportFiler::ReuseGraphic(int index)
{
    // Takes effect on the next graphic written, not at once.
    pendingReuse_ = GraphicSlot("ReuseGraphic", index);
}

void TReportFiler::UnregisterGraphic(int index)
{
    GraphicSlot("UnregisterGraphic", index) = 0;
}

// Graphics of a page taken back are gone: nothing may refer to them any more.
void TReportFiler::ForgetGraphicsFrom(std::int32_t position)
{
    // Every slot, the last position and the pending reuse are cleared when they point into the
    // discarded range.
    for (std::int32_t& slot : graphicSlots_)
        if (slot >= position)
            slot = 0;
    if (lastGraphicPos_ >= position)
        lastGraphicPos_ = 0;
    if (pendingReuse_ >= position)
        pendingReuse_ = 0;
}

} // namespace report
