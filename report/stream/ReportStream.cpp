// The report stream's byte format: operands, header, page records and commands, read and written.
#include "ReportStream.h"

#include "report/engine/ReportDefs.h"

#include <bit>

namespace report {

namespace {

constexpr std::uint8_t HeaderOld = 0x51;    // "Q": version 1101
constexpr std::uint8_t HeaderMiddle = 0x59; // "Y": version 2009
constexpr std::uint8_t HeaderCurrent = 0x5A; // "Z": version word follows

[[noreturn]] void RaiseEnd()
{
    RaiseReportError(StreamEndMessage);
}

// Operands of the fixed-shape codes: B byte, W word, L long, S single, T text, P point, R rect,
// G graphic. Codes with counts, flags or version-dependent operands are read apart.
std::string_view FixedLayout(std::uint8_t code)
{
    switch (code) {
    case scArc: case scChord: case scPie: return "PPPP";
    case scBrushCopy: return "GRRL";
    case scCopyRect: return "RLR";
    case scDraw: return "GP";
    case scDrawFocusRect: case scFillRect: case scFrameRect: return "R";
    case scEllipse: case scRectangle: case scShadeRect: return "PP";
    case scFloodFill: return "PLL";
    case scLineTo: case scMoveTo: return "P";
    case scPrintBitmap: return "GPSS";
    case scPrintBitmapRect: return "GPP";
    case scRoundRect: return "PPSS";
    case scStretchDraw: return "GR";
    case scTextRect: return "RPT";
    case scPrintCenter: case scPrintLeft: case scPrintRight: return "STS";
    case scPrintBlockOld: case scPrintBlock: return "STSS";
    case scTextBKMode: case scBitmapMode: case scFrameMode: case scBrushStyle: case scFontPitch:
    case scFontBold: case scFontUnderline: case scFontItalic: case scFontStrikeOut:
    case scFontSuperscript: case scFontSubscript: case scFontAlign: case scFontCharset:
    case scPenMode: case scPenStyle: case scOrientation: return "B";
    case scSetBKColor: case scBrushColor: case scFontColor: case scPenColor: return "L";
    case scScaleX: case scScaleY: case scPenWidth: return "S";
    case scPrintData: case scFontName: case scSelectBin: return "T";
    case scFontRotation: return "W";
    case scPenRecord: return "LBBS";
    case scLineMetrics: return "SSS";
    default: return "";
    }
}

} // namespace

bool IsPageCommand(std::uint8_t code)
{
    return (code >= 1 && code <= 35) || (code >= 40 && code <= 43) || (code >= 50 && code <= 63)
        || (code >= 70 && code <= 74) || (code >= 82 && code <= 88);
}

// ---- reading ----

void TReportStreamReader::Require(std::int64_t count) const
{
    if (count < 0 || count > Size() - position_)
        RaiseEnd();
}

void TReportStreamReader::Seek(std::int64_t position)
{
    // The end itself is a valid position, so seeking to Size() succeeds and only a following read
    // fails.
    if (position < 0 || position > Size())
        RaiseEnd();
    position_ = position;
}

std::uint8_t TReportStreamReader::ReadByte()
{
    Require(1);
    return static_cast<std::uint8_t>(bytes_[position_++]);
}

std::uint16_t TReportStreamReader::ReadWord()
{
    Require(2);
    // The low byte is read in its own statement because the order in which two ReadByte calls
    // inside one expression run is unspecified; Require(2) above makes a truncated word fail
    // before either byte is taken.
    const std::uint16_t low = ReadByte();
    return static_cast<std::uint16_t>(low | (ReadByte() << 8));
}

std::int32_t TReportStreamReader::ReadLong()
{
    Require(4);
    std::uint32_t value = 0;
    // Little-endian: the bytes 01 02 03 04 give 0x04030201, and the unsigned build-up is then
    // reinterpreted as signed.
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<std::uint32_t>(ReadByte()) << shift;
    return static_cast<std::int32_t>(value);
}

double TReportStreamReader::ReadSingle()
{
    // The four bytes are the bit pattern of a 32-bit float, which is widened to double; nothing is
    // converted from an integer value.
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLong()));
}

std::string TReportStreamReader::ReadText()
{
    std::int64_t length = ReadByte();
    // For versions with two-byte lengths, a first byte of 0xC0 or more carries the high bits. For
    // example, C1 2C gives (0xC12C) - 0xC000 = 300 bytes; shorter texts keep a single length byte.
    if (length >= 0xC0 && StreamVersion::HasTwoByteTextLengths(version_))
        length = ((length << 8) | ReadByte()) - 0xC000;
    return ReadBytes(length);
}

std::string TReportStreamReader::ReadBytes(std::int64_t count)
{
    Require(count);
    std::string out(bytes_.substr(static_cast<std::size_t>(position_), static_cast<std::size_t>(count)));
    position_ += count;
    return out;
}

TStreamPoint TReportStreamReader::ReadPoint()
{
    const double x = ReadSingle();
    return {x, ReadSingle()};
}

TStreamRect TReportStreamReader::ReadRect()
{
    const TStreamPoint topLeft = ReadPoint();
    return {topLeft, ReadPoint()};
}

TStreamGraphic TReportStreamReader::ReadGraphic()
{
    const std::uint8_t kind = ReadByte();
    TStreamGraphic graphic;
    // The reference bit is cleared before the kind check, so a reference to a bitmap still checks
    // as a bitmap.
    graphic.Kind = kind & ~GraphicReferenceBit;
    graphic.Reference = (kind & GraphicReferenceBit) != 0;
    if (graphic.Kind < gkBitmap || graphic.Kind > gkIcon)
        RaiseReportError(StreamCodeMessage);
    if (!graphic.Reference) {
        // For inline data SizePos is the offset of the size long, which is the same value that a
        // later reference stores.
        graphic.SizePos = static_cast<std::int32_t>(position_);
        graphic.Data = ReadBytes(ReadLong());
        return graphic;
    }
    // A reference holds the offset of an earlier size field. The data is read from there, and the
    // reading position is then put back just after the reference, so the next command reads on
    // from there.
    graphic.SizePos = ReadLong();
    const std::int64_t back = position_;
    Seek(graphic.SizePos);
    graphic.Data = ReadBytes(ReadLong());
    position_ = back;
    return graphic;
}

TStreamHeader TReportStreamReader::ReadHeader()
{
    // The header is always read from offset 0, whatever the reader's position was.
    Seek(0);
    TStreamHeader header;
    switch (ReadByte()) {
    case HeaderOld: header.Version = 1101; break;
    case HeaderMiddle: header.Version = 2009; break;
    case HeaderCurrent: header.Version = ReadWord(); break;
    default: RaiseReportError(StreamHeaderMessage);
    }
    // The version must be stored before any later read, because text lengths, page records, font
    // records and font heights all depend on it.
    version_ = header.Version;
    if (StreamVersion::HasTitle(version_))
        header.Title = ReadText();
    // PageCountPos is recorded so that the page count, which is written before the pages are
    // known, can be found and patched.
    header.PageCountPos = static_cast<std::int32_t>(position_);
    header.PageCount = ReadWord();
    header.FirstPage = ReadWord();
    header.LastPage = ReadWord();
    header.PageWidth = ReadSingle();
    header.PageHeight = ReadSingle();
    header.UnprintableLeft = ReadSingle();
    header.UnprintableRight = ReadSingle();
    header.UnprintableTop = ReadSingle();
    header.UnprintableBottom = ReadSingle();
    header.Orientation = ReadByte();
    if (StreamVersion::HasPrinterFields(version_)) {
        header.Bin = ReadWord();
        header.Collate = ReadByte();
        header.Duplex = ReadByte();
    }
    header.Copies = ReadWord();
    header.PaperSize = ReadWord();
    header.PaperWidth = ReadWord();
    header.PaperLength = ReadWord();
    header.OutputFileName = ReadText();
    header.EndPos = static_cast<std::int32_t>(position_);
    return header;
}

TStreamPageRecord TReportStreamReader::ReadPageRecord()
{
    TStreamPageRecord record;
    // The position is taken before the code byte, so it is the record's own offset, which links
    // from other page records can point at.
    record.Position = static_cast<std::int32_t>(position_);
    if (ReadByte() != scPageRecord)
        RaiseReportError(StreamCodeMessage);
    record.BackLink = ReadLong();
    record.ForwardLink = ReadLong();
    record.PageNumber = ReadWord();
    record.HasPageSize = StreamVersion::HasPrinterFields(version_);
    if (!record.HasPageSize) {
        // Versions without printer fields have a single byte where the page size would be; it is
        // skipped and HasPageSize stays false.
        ReadByte();
        return record;
    }
    record.PageWidth = ReadSingle();
    record.PageHeight = ReadSingle();
    return record;
}

void TReportStreamReader::ReadOperands(TStreamCommand& command, std::string_view layout)
{
    // Each letter appends to its own vector in stream order, so the second 'P' of a layout ends up
    // as Points[1]. An empty layout reads no operands.
    for (char operand : layout) {
        switch (operand) {
        case 'B': command.Bytes.push_back(ReadByte()); break;
        case 'W': command.Words.push_back(ReadWord()); break;
        case 'L': command.Longs.push_back(ReadLong()); break;
        case 'S': command.Singles.push_back(ReadSingle()); break;
        case 'T': command.Texts.push_back(ReadText()); break;
        case 'P': command.Points.push_back(ReadPoint()); break;
        case 'R': command.Rects.push_back(ReadRect()); break;
        case 'G': command.Graphics.push_back(ReadGraphic()); break;
        default: break;
        }
    }
}

// Name, colour, pitch, [character set], height, bold, italic, underline, strike-out, [rotation];
// the character set, when there, ends up last among the bytes.
void TReportStreamReader::ReadFontRecord(TStreamCommand& command)
{
    // The stream has the character set right after the pitch, but it is held back so that Bytes
    // reads pitch, bold, italic, underline, strike-out, charset; Bytes[5] exists only when the
    // version has it.
    ReadOperands(command, "TLB");
    const bool charset = StreamVersion::HasFontRecordCharset(version_);
    const std::uint8_t charsetValue = charset ? ReadByte() : 0;
    ReadOperands(command, "SBBBB");
    if (charset)
        command.Bytes.push_back(charsetValue);
    if (StreamVersion::HasPrinterFields(version_))
        ReadOperands(command, "W");
}

TStreamCommand TReportStreamReader::ReadCommand()
{
    TStreamCommand command;
    command.Code = ReadByte();
    // A byte outside the command ranges is rejected here before any operand is read, so a
    // misaligned stream fails early.
    if (!IsPageCommand(command.Code))
        RaiseReportError(StreamCodeMessage);
    switch (command.Code) {
    case scPolygon:
    case scPolyline: {
        // The word is the last index and not the count, so 0 means one point and 0xFFFF means
        // 65536 points.
        const std::uint16_t last = ReadWord();
        command.Words.push_back(last);
        // Each point is two 4-byte singles. For example, last = 2 needs 24 bytes, and this is
        // checked before any point is pushed; i is an int so that i <= 0xFFFF still ends.
        Require((static_cast<std::int64_t>(last) + 1) * 8);
        for (int i = 0; i <= last; ++i)
            command.Points.push_back(ReadPoint());
        break;
    }
    case scPrintDataStream:
        command.Data = ReadBytes(ReadLong());
        break;
    case scBrushRecord:
        ReadOperands(command, "LBB");
        // Bytes[1] is the second byte, after the colour long and the first byte; when it is
        // non-zero, a brush graphic follows.
        if (command.Bytes[1] != 0)
            ReadOperands(command, "G");
        break;
    case scBrushBitmap:
        ReadOperands(command, "B");
        if (command.Bytes[0] != 0)
            ReadOperands(command, "G");
        break;
    case scFontRecord:
        ReadFontRecord(command);
        break;
    case scFontHeight:
        // Versions with printer fields carry a second single after the height.
        ReadOperands(command, StreamVersion::HasPrinterFields(version_) ? "SS" : "S");
        break;
    default:
        ReadOperands(command, FixedLayout(command.Code));
        break;
    }
    return command;
}

// ---- writing ----

void TStreamRecordWriter::WriteByte(std::uint8_t value)
{
    // Every write appends to the end of the buffer; the only way to change bytes in place is
    // through the Patch methods.
    bytes_ += static_cast<char>(value);
}

void TStreamRecordWriter::WriteWord(std::uint16_t value)
{
    WriteByte(static_cast<std::uint8_t>(value));
    WriteByte(static_cast<std::uint8_t>(value >> 8));
}

void TStreamRecordWriter::WriteLong(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        WriteByte(static_cast<std::uint8_t>(bits >> shift));
}

void TStreamRecordWriter::WriteSingle(double value)
{
    // The value is narrowed to float, so precision beyond single is lost, and the result
    // round-trips through ReadSingle only at float precision.
    WriteLong(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(static_cast<float>(value))));
}

void TStreamRecordWriter::WriteText(std::string_view text)
{
    // The check comes before anything is written, so a text that is too long leaves no partial
    // length in the buffer.
    if (text.size() > StreamMaxTextLength)
        RaiseReportError("Text too long for a report file.");
    if (text.size() < 0xC0) {
        WriteByte(static_cast<std::uint8_t>(text.size()));
    } else {
        // This is the inverse of ReadText. For example, 300 is written as 0xC0 | 1 = C1 and then
        // 300 & 0xFF = 2C, and texts under 0xC0 keep a single byte.
        WriteByte(static_cast<std::uint8_t>(0xC0 | (text.size() >> 8)));
        WriteByte(static_cast<std::uint8_t>(text.size()));
    }
    WriteBytes(text);
}

void TStreamRecordWriter::WritePoint(TStreamPoint point)
{
    WriteSingle(point.X);
    WriteSingle(point.Y);
}

void TStreamRecordWriter::WriteRect(const TStreamRect& rect)
{
    WritePoint(rect.TopLeft);
    WritePoint(rect.BottomRight);
}

void TStreamRecordWriter::WriteBytes(std::string_view bytes)
{
    bytes_.append(bytes);
}

std::int32_t TStreamRecordWriter::WriteGraphic(std::uint8_t kind, std::string_view data)
{
    WriteByte(kind);
    // The returned offset points at the size long and not at the kind byte, because this is what
    // WriteGraphicReference and ReadGraphic's SizePos use.
    const std::int32_t sizePos = Position();
    WriteLong(static_cast<std::int32_t>(data.size()));
    WriteBytes(data);
    return sizePos;
}

void TStreamRecordWriter::WriteGraphicReference(std::uint8_t kind, std::int32_t sizePos)
{
    // The reference writes only the kind with the reference bit set, followed by the offset of the
    // earlier size field; the data itself is not repeated.
    WriteByte(kind | GraphicReferenceBit);
    WriteLong(sizePos);
}

void TStreamRecordWriter::WritePoints(const std::vector<TStreamPoint>& points)
{
    if (points.empty() || points.size() > 0x10000)
        RaiseReportError("A polygon needs from 1 to 65536 points.");
    // The count minus one is stored, which is why 65536 points still fit in a word and why an
    // empty list cannot be written.
    WriteWord(static_cast<std::uint16_t>(points.size() - 1));
    for (const TStreamPoint& point : points)
        WritePoint(point);
}

void TStreamRecordWriter::WriteHeader(TStreamHeader& header)
{
    // The writer always uses the current marker and a version word, and it writes the title and
    // printer fields unconditionally, so the reader's optional branches are all taken.
    WriteByte(HeaderCurrent);
    WriteWord(StreamWriteVersion);
    WriteText(header.Title);
    // The header's PageCountPos and EndPos are filled in as it is written, so the caller can later
    // PatchWord the page count once the pages are known.
    header.PageCountPos = Position();
    WriteWord(header.PageCount);
    WriteWord(header.FirstPage);
    WriteWord(header.LastPage);
    for (double value : {header.PageWidth, header.PageHeight, header.UnprintableLeft, header.UnprintableRight,
                         header.UnprintableTop, header.UnprintableBottom})
        WriteSingle(value);
    WriteByte(header.Orientation);
    WriteWord(header.Bin);
    WriteByte(header.Collate);
    WriteByte(header.Duplex);
    WriteWord(header.Copies);
    WriteWord(header.PaperSize);
    WriteWord(header.PaperWidth);
    WriteWord(header.PaperLength);
    WriteText(header.OutputFileName);
    header.EndPos = Position();
}

std::int32_t TStreamRecordWriter::WritePageRecord(std::int32_t backLink, std::uint16_t pageNumber, double width,
                                                  double height)
{
    WriteByte(scPageRecord);
    WriteLong(backLink);
    const std::int32_t forwardLinkPos = Position();
    // The forward link is a placeholder of zero. Its offset is returned so that it can be patched
    // with PatchLong once the next page record's position is known.
    WriteLong(0);
    WriteWord(pageNumber);
    WriteSingle(width);
    WriteSingle(height);
    return forwardLinkPos;
}

void TStreamRecordWriter::PatchWord(std::int32_t position, std::uint16_t value)
{
    // Patching only overwrites bytes already in this buffer and never changes its size; a position
    // past the written bytes raises the stream-end error.
    if (position < 0 || static_cast<std::size_t>(position) + 2 > bytes_.size())
        RaiseEnd();
    bytes_[position] = static_cast<char>(value);
    bytes_[position + 1] = static_cast<char>(value >> 8);
}

void TStreamRecordWriter::PatchLong(std::int32_t position, std::int32_t value)
{
    // This has the same bounds rule as PatchWord, and the bytes are written little-endian so that
    // ReadLong reads back the value.
    if (position < 0 || static_cast<std::size_t>(position) + 4 > bytes_.size())
        RaiseEnd();
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes_[position + i] = static_cast<char>(bits >> (8 * i));
}

} // namespace report
