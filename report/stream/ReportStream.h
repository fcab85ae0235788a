// The report stream's byte format: operands, header, page records and commands, read and written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// Command codes of a page; 80 opens a page record, 82 closes it.
enum TStreamCode : std::uint8_t {
    scArc = 1, scBrushCopy = 2, scChord = 3, scCopyRect = 4, scDraw = 5, scDrawFocusRect = 6,
    scEllipse = 7, scFillRect = 8, scFloodFill = 9, scFrameRect = 10, scLineTo = 11, scMoveTo = 12,
    scPie = 13, scPolygon = 14, scPolyline = 15, scPrintBitmap = 16, scPrintBitmapRect = 17,
    scRectangle = 18, scShadeRect = 19, scRoundRect = 20, scStretchDraw = 21, scTextRect = 22,
    scPrintCenter = 23, scPrintLeft = 24, scPrintRight = 25, scTextBKMode = 26, scSetBKColor = 27,
    scScaleX = 28, scScaleY = 29, scPrintData = 30, scPrintDataStream = 31, scPrintBlockOld = 32,
    scPrintBlock = 33, scBitmapMode = 34, scFrameMode = 35,
    scBrushRecord = 40, scBrushColor = 41, scBrushStyle = 42, scBrushBitmap = 43,
    scFontRecord = 50, scFontName = 51, scFontColor = 52, scFontPitch = 53, scFontHeight = 54,
    scFontBold = 55, scFontUnderline = 56, scFontItalic = 57, scFontStrikeOut = 58,
    scFontSuperscript = 59, scFontSubscript = 60, scFontRotation = 61, scFontAlign = 62, scFontCharset = 63,
    scPenRecord = 70, scPenColor = 71, scPenMode = 72, scPenStyle = 73, scPenWidth = 74,
    scPageRecord = 80, scEndPage = 82, scLineMetrics = 83, scPreviewOnly = 84, scPrinterOnly = 85,
    scOutputBoth = 86, scOrientation = 87, scSelectBin = 88,
};

// Kinds of a graphic operand; the reference bit marks a graphic that points at an earlier one.
enum TStreamGraphicKind : std::uint8_t { gkBitmap = 1, gkMetafile = 2, gkIcon = 3 };
constexpr std::uint8_t GraphicReferenceBit = 0x80;

constexpr std::uint16_t StreamWriteVersion = 2017;
constexpr std::size_t StreamMaxTextLength = 16383;
// The text whose recorded width lets a player fit its font to the writer's.
constexpr const char* StreamFontSample =
    "abcdefg hijklmnop qrstuv wxyz ABCDEFG HIJKLMNOP QRSTUV WXYZ 0123456789";

// What the versions before the one written lack.
namespace StreamVersion {
constexpr bool HasTitle(int version) { return version >= 2010; }
constexpr bool HasTwoByteTextLengths(int version) { return version >= 2016; }
// Bin, collate and duplex in the header, page size in page records, sample width in 54,
// rotation in 50.
constexpr bool HasPrinterFields(int version) { return version >= 2000; }
constexpr bool HasFontRecordCharset(int version) { return version >= 2018; }
} // namespace StreamVersion

struct TStreamPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const TStreamPoint&) const = default;
};

struct TStreamRect {
    TStreamPoint TopLeft;
    TStreamPoint BottomRight;
    bool operator==(const TStreamRect&) const = default;
};

struct TStreamGraphic {
    std::uint8_t Kind = gkBitmap; // without the reference bit
    bool Reference = false;
    std::int32_t SizePos = 0; // where the size field of the picture's data lies
    std::string Data;
};

// The header as the writer fills it without a printer; lengths in inches.
struct TStreamHeader {
    int Version = StreamWriteVersion;
    std::string Title;
    std::uint16_t PageCount = 0;
    std::uint16_t FirstPage = 1;
    std::uint16_t LastPage = 9999;
    double PageWidth = 8.5;
    double PageHeight = 11;
    double UnprintableLeft = 0, UnprintableRight = 0, UnprintableTop = 0, UnprintableBottom = 0;
    std::uint8_t Orientation = 0;
    std::uint16_t Bin = 265;
    std::uint8_t Collate = 0;
    std::uint8_t Duplex = 0;
    std::uint16_t Copies = 1;
    std::uint16_t PaperSize = 1;
    std::uint16_t PaperWidth = 0;
    std::uint16_t PaperLength = 0;
    std::string OutputFileName;
    std::int32_t PageCountPos = 0; // where the page count lies, for patching
    std::int32_t EndPos = 0;       // where the first page record starts
};

struct TStreamPageRecord {
    std::int32_t Position = 0;
    std::int32_t BackLink = 0;
    std::int32_t ForwardLink = 0;
    std::uint16_t PageNumber = 0;
    bool HasPageSize = true; // older versions carry no page size here
    double PageWidth = 0;
    double PageHeight = 0;
};

// One command with its operands, each kind in the order the format lists it. Polygons keep the
// last point's index in Words[0]; 31 keeps its raw bytes in Data; records of older versions
// simply hold fewer operands.
struct TStreamCommand {
    std::uint8_t Code = 0;
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint16_t> Words;
    std::vector<std::int32_t> Longs;
    std::vector<double> Singles;
    std::vector<std::string> Texts;
    std::vector<TStreamPoint> Points;
    std::vector<TStreamRect> Rects;
    std::vector<TStreamGraphic> Graphics;
    std::string Data;
};

// The messages of a damaged stream.
constexpr const char* StreamEndMessage = "Unexpected end of report file.";
constexpr const char* StreamCodeMessage = "Unexpected code found in report file.";
constexpr const char* StreamHeaderMessage = "Unexpected header code found in report file.";

// True for the codes a page may hold.
bool IsPageCommand(std::uint8_t code);

// Reads a stream held in memory; every read is checked against the bytes really there and a short
// one raises EVeveviVevidev with StreamEndMessage.
class TReportStreamReader {
public:
    explicit TReportStreamReader(std::string_view bytes) : bytes_(bytes) {}

    std::int64_t Position() const { return position_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    void Seek(std::int64_t position);
    // The version decides the text prefixes and the optional operands; ReadHeader sets it.
    int Version() const { return version_; }
    void SetVersion(int version) { version_ = version; }

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int32_t ReadLong();
    double ReadSingle();
    std::string ReadText();
    TStreamPoint ReadPoint();
    TStreamRect ReadRect();
    TStreamGraphic ReadGraphic();
    std::string ReadBytes(std::int64_t count);

    // Reads the header at offset 0 and leaves the position after it.
    TStreamHeader ReadHeader();
    // Reads the page record at the current position.
    TStreamPageRecord ReadPageRecord();
    // Reads one command of a page; a code a page cannot hold raises StreamCodeMessage.
    TStreamCommand ReadCommand();

private:
    void Require(std::int64_t count) const;
    void ReadOperands(TStreamCommand& command, std::string_view layout);
    void ReadFontRecord(TStreamCommand& command);

    std::string_view bytes_;
    std::int64_t position_ = 0;
    int version_ = StreamWriteVersion;
};

// Writes the records of a version-2017 stream into memory; positions are offsets in Bytes().
class TStreamRecordWriter {
public:
    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }
    std::int32_t Position() const { return static_cast<std::int32_t>(bytes_.size()); }

    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteLong(std::int32_t value);
    void WriteSingle(double value);
    // A text longer than the format carries raises EVeveviVevidev.
    void WriteText(std::string_view text);
    void WritePoint(TStreamPoint point);
    void WriteRect(const TStreamRect& rect);
    void WriteBytes(std::string_view bytes);
    // A picture's data; returns the position of its size field, which a reference names.
    std::int32_t WriteGraphic(std::uint8_t kind, std::string_view data);
    void WriteGraphicReference(std::uint8_t kind, std::int32_t sizePos);
    // The index of the last point and the points; an empty list raises EVeveviVevidev.
    void WritePoints(const std::vector<TStreamPoint>& points);

    // Writes the header and fills in its PageCountPos and EndPos.
    void WriteHeader(TStreamHeader& header);
    // Writes a page record header with a forward link of 0; returns the position of that link.
    std::int32_t WritePageRecord(std::int32_t backLink, std::uint16_t pageNumber, double width, double height);
    void PatchWord(std::int32_t position, std::uint16_t value);
    void PatchLong(std::int32_t position, std::int32_t value);

private:
    std::string bytes_;
};

} // namespace report
