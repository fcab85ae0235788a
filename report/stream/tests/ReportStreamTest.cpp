// Tests of the report stream's byte format against hand-computed bytes, older versions and damage.
#include "report/stream/ReportStream.h"

#include "report/engine/ReportDefs.h"

#include <QFile>
#include <sstream>
#include <gtest/gtest.h>

using namespace report;

// The expected commands below name only the operands they have; the others stay empty on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace report {

// Lets gtest print points in failure messages. It must live in namespace report so that
// argument-dependent lookup finds it for TStreamPoint.
static void PrintTo(const TStreamPoint& point, std::ostream* out)
{
    *out << "(" << point.X << ", " << point.Y << ")";
}

// Prints a rectangle as its two corners joined by a dash, for example (1.5, 1.5)-(-2, 0.25),
// reusing the point printer for each corner.
static void PrintTo(const TStreamRect& rect, std::ostream* out)
{
    PrintTo(rect.TopLeft, out);
    *out << "-";
    PrintTo(rect.BottomRight, out);
}

} // namespace report

namespace {

// Each value becomes exactly one char, so a list of n values gives a string of n bytes. Embedded
// zeros are kept, where a C string literal would stop at them.
std::string hex(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Returns the message of an EVeveviVevidev thrown by the action, or an empty string when the
// action returns normally. Exceptions of any other type propagate to gtest.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EVeveviVevidev& e) {
        return e.what();
    }
    return {};
}

// Reads a whole stream as a player walks it: header, then every page record by its forward link.
std::vector<TStreamCommand> readAll(std::string_view bytes)
{
    TReportStreamReader reader(bytes);
    const TStreamHeader header = reader.ReadHeader();
    std::vector<TStreamCommand> commands;
    // The first page record starts where the header ends. After that, each record's ForwardLink
    // gives the next record's offset, so pages are reached by link rather than by reading on.
    std::int64_t next = header.EndPos;
    // The loop relies on the header's PageCount. A count of zero reads no page record at all, and
    // that is what the no_pages seed expects.
    for (int page = 0; page < header.PageCount; ++page) {
        reader.Seek(next);
        next = reader.ReadPageRecord().ForwardLink;
        // Commands are collected up to and including scEndPage, so every page adds at least one
        // command to the result.
        do
            commands.push_back(reader.ReadCommand());
        while (commands.back().Code != scEndPage);
    }
    return commands;
}

} // namespace

TEST(ReportStreamTest, HeaderWithoutPrinterHasTheDocumentedBytes)
{
    TStreamRecordWriter writer;
    TStreamHeader header;
    header.Title = "Teste";
    writer.WriteHeader(header);
    // The page count word sits at offset 9: kind byte at 0, version word at 1–2, title length at
    // 3, and "Teste" at 4–8. 0xE1 0x07 is 2017, 0x0F 0x27 is 9999, and 0x09 0x01 is 265, all low
    // byte first.
    const std::string expected = hex({0x5A, 0xE1, 0x07, 0x05, 'T', 'e', 's', 't', 'e', // kind, 2017, title
                                      0x00, 0x00, 0x01, 0x00, 0x0F, 0x27,             // count, first, last
                                      0x00, 0x00, 0x08, 0x41, 0x00, 0x00, 0x30, 0x41, // 8.5, 11
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // unprintable strips
                                      0x00, 0x09, 0x01, 0x00, 0x00,                   // orientation, 265, collate, duplex
                                      0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, // copies, paper size, w, l
                                      0x00});                                         // no output file
    EXPECT_EQ(writer.Bytes(), expected);
    // PageCountPos records where the count word went, so it can be patched once the pages are
    // known. EndPos is the header's full length.
    EXPECT_EQ(header.PageCountPos, 9);
    EXPECT_EQ(header.EndPos, 53);

    // Patching changes only the count word, so the read-back must show 3 pages while every other
    // field is still decoded unchanged.
    writer.PatchWord(header.PageCountPos, 3);
    TReportStreamReader reader(writer.Bytes());
    const TStreamHeader read = reader.ReadHeader();
    EXPECT_EQ(read.Version, 2017);
    EXPECT_EQ(read.Title, "Teste");
    EXPECT_EQ(read.PageCount, 3);
    EXPECT_EQ(read.LastPage, 9999);
    EXPECT_EQ(read.PageWidth, 8.5);
    EXPECT_EQ(read.Bin, 265);
    EXPECT_EQ(read.EndPos, 53);
    // The reader stops exactly at EndPos, the offset where readAll seeks the first page record.
    EXPECT_EQ(reader.Position(), 53);
}

TEST(ReportStreamTest, OperandsAreLittleEndian)
{
    TStreamRecordWriter writer;
    writer.WriteByte(0xAB);
    writer.WriteWord(0x1234);
    writer.WriteLong(-1);
    writer.WriteLong(0x00112233);
    writer.WriteSingle(1.5);
    writer.WritePoint({-2.0, 0.25});
    writer.WriteRect({{1.5, 1.5}, {-2.0, 0.25}});
    // Every value is written low byte first. The word 0x1234 becomes 34 12, and -1 becomes four
    // 0xFF. The single 1.5 is 0x3FC00000, so 00 00 C0 3F. A point is X then Y, and a rect is its
    // top-left point then its bottom-right.
    EXPECT_EQ(writer.Bytes(), hex({0xAB, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x33, 0x22, 0x11, 0x00,
                                   0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x80, 0x3E,
                                   0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0xC0, 0x3F,
                                   0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x80, 0x3E}));

    TReportStreamReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadByte(), 0xAB);
    EXPECT_EQ(reader.ReadWord(), 0x1234);
    EXPECT_EQ(reader.ReadLong(), -1);
    EXPECT_EQ(reader.ReadLong(), 0x00112233);
    EXPECT_EQ(reader.ReadSingle(), 1.5);
    EXPECT_EQ(reader.ReadPoint(), (TStreamPoint{-2.0, 0.25}));
    EXPECT_EQ(reader.ReadRect(), (TStreamRect{{1.5, 1.5}, {-2.0, 0.25}}));
    // Ending exactly at Size shows that each read consumed what its write produced: 1+2+4+4+4+8+16
    // = 39 bytes.
    EXPECT_EQ(reader.Position(), reader.Size());
}

TEST(ReportStreamTest, TextLengthPrefixesAtTheirBoundaries)
{
    struct Row {
        std::size_t length;
        std::string prefix;
    };
    // Lengths up to 191 take one byte equal to the length. Longer lengths take two bytes: 0xC0
    // plus the high bits, then the low byte. For example, 300 is 0x12C, giving C1 2C, and 16383 is
    // 0x3FFF, giving FF FF.
    const Row rows[] = {{0, hex({0x00})},        {3, hex({0x03})},          {191, hex({0xBF})},
                        {192, hex({0xC0, 0xC0})}, {300, hex({0xC1, 0x2C})}, {16383, hex({0xFF, 0xFF})}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const std::string text(row.length, 'x');
        TStreamRecordWriter writer;
        writer.WriteText(text);
        EXPECT_EQ(writer.Bytes(), row.prefix + text);
        TReportStreamReader reader(writer.Bytes());
        EXPECT_EQ(reader.ReadText(), text);
        EXPECT_EQ(reader.Position(), reader.Size());
    }
    TStreamRecordWriter writer;
    // A length of 16384 does not fit the two-byte prefix, so WriteText throws. The writer's bytes
    // stay empty, so nothing is written before the length is checked.
    EXPECT_NE(errorOf([&] { writer.WriteText(std::string(16384, 'x')); }), "");
    EXPECT_EQ(writer.Bytes(), "");
}

TEST(ReportStreamTest, TextCommandHasTheDocumentedBytes)
{
    TStreamRecordWriter writer;
    // The operands follow the code byte 0x18 with no separators, here single, text, single. The
    // reader must know each code's operand order to find where the next command starts.
    writer.WriteByte(scPrintLeft);
    writer.WriteSingle(1.5);
    writer.WriteText("ABC");
    writer.WriteSingle(0.25);
    EXPECT_EQ(writer.Bytes(), hex({0x18, 0x00, 0x00, 0xC0, 0x3F, 0x03, 'A', 'B', 'C', 0x00, 0x00, 0x80, 0x3E}));

    TReportStreamReader reader(writer.Bytes());
    const TStreamCommand command = reader.ReadCommand();
    EXPECT_EQ(command.Code, scPrintLeft);
    // The reader files operands by type. Both singles land in Singles in stream order, apart from
    // the text between them.
    EXPECT_EQ(command.Singles, (std::vector<double>{1.5, 0.25}));
    EXPECT_EQ(command.Texts, (std::vector<std::string>{"ABC"}));
}

namespace {

// Every operand of a command in a line of its own, readable in a failure.
std::string describe(const TStreamCommand& command)
{
    // Comparing two descriptions compares every operand list at once. A failure then shows the
    // differing line instead of a bare inequality.
    std::ostringstream out;
    out << "code " << int(command.Code);
    for (int byte : command.Bytes)
        out << "\n byte " << byte;
    for (int word : command.Words)
        out << "\n word " << word;
    for (std::int32_t value : command.Longs)
        out << "\n long " << value;
    for (double value : command.Singles)
        out << "\n single " << value;
    for (const std::string& text : command.Texts)
        out << "\n text \"" << text << "\"";
    for (const TStreamPoint& point : command.Points)
        out << "\n point (" << point.X << ", " << point.Y << ")";
    for (const TStreamRect& rect : command.Rects)
        out << "\n rect (" << rect.TopLeft.X << ", " << rect.TopLeft.Y << ")-(" << rect.BottomRight.X << ", "
            << rect.BottomRight.Y << ")";
    for (const TStreamGraphic& graphic : command.Graphics)
        out << "\n graphic kind " << int(graphic.Kind) << (graphic.Reference ? " by reference" : "") << ", size at "
            << graphic.SizePos << ", \"" << graphic.Data << "\"";
    if (!command.Data.empty())
        out << "\n data \"" << command.Data << "\"";
    return out.str();
}

} // namespace

// Each command as a player meets it, in a version 2017 stream: its bytes, what is read of them, and
// then the page's end, read from right behind them. Records that only other writers make are here
// too: they are read as the format lays them out, however this program writes.
TEST(ReportStreamTest, CommandsReadTheirOperandsInOrder)
{
    // Singles by their bytes, little-endian IEEE 754.
    const std::string s0_125 = hex({0x00, 0x00, 0x00, 0x3E}), s0_25 = hex({0x00, 0x00, 0x80, 0x3E}),
                      s0_5 = hex({0x00, 0x00, 0x00, 0x3F}), s1 = hex({0x00, 0x00, 0x80, 0x3F}),
                      s1_5 = hex({0x00, 0x00, 0xC0, 0x3F}), s2 = hex({0x00, 0x00, 0x00, 0x40}),
                      s3 = hex({0x00, 0x00, 0x40, 0x40}), s4 = hex({0x00, 0x00, 0x80, 0x40}),
                      s4_5 = hex({0x00, 0x00, 0x90, 0x40}), s5 = hex({0x00, 0x00, 0xA0, 0x40}),
                      s6 = hex({0x00, 0x00, 0xC0, 0x40});
    // A bitmap of two bytes: kind 1, size 2.
    const std::string bitmap = hex({0x01, 0x02, 0x00, 0x00, 0x00, 'B', 'M'});
    struct Row {
        const char* what;
        std::string bytes;
        TStreamCommand read;
    };
    // For scTextRect, the six singles read as the rect (1,2)-(3,4) and then the point (5,6),
    // before the text. For scPolygon, the word 2 comes before three points. The rotation bytes A6
    // FF are kept as the raw word 0xFFA6.
    const Row rows[] = {
        {"a text in a rectangle", hex({scTextRect}) + s1 + s2 + s3 + s4 + s5 + s6 + hex({0x01, 'r'}),
         {.Code = scTextRect, .Texts = {"r"}, .Points = {{5, 6}}, .Rects = {{{1, 2}, {3, 4}}}}},
        {"a polygon of three points", hex({scPolygon, 0x02, 0x00}) + s1 + s1 + s2 + s1 + s2 + s2,
         {.Code = scPolygon, .Words = {2}, .Points = {{1, 1}, {2, 1}, {2, 2}}}},
        {"a flood fill", hex({scFloodFill}) + s0_5 + s0_5 + hex({0xFF, 0, 0, 0, 0x01, 0, 0, 0}),
         {.Code = scFloodFill, .Longs = {0xFF, 1}, .Points = {{0.5, 0.5}}}},
        {"an empty pass-through block", hex({scPrintDataStream, 0, 0, 0, 0}), {.Code = scPrintDataStream}},
        {"a pass-through block", hex({scPrintDataStream, 0x02, 0, 0, 0, 0x1B, '@'}),
         {.Code = scPrintDataStream, .Data = "\x1b@"}},
        {"a rotation below zero", hex({scFontRotation, 0xA6, 0xFF}), {.Code = scFontRotation, .Words = {0xFFA6}}},
        {"a font height with its sample width", hex({scFontHeight}) + s0_125 + s4_5,
         {.Code = scFontHeight, .Singles = {0.125, 4.5}}},
        {"a brush without its pattern", hex({scBrushBitmap, 0x00}), {.Code = scBrushBitmap, .Bytes = {0}}},
        {"a brush with its pattern", hex({scBrushBitmap, 0x01}) + bitmap,
         {.Code = scBrushBitmap, .Bytes = {1}, .Graphics = {{.Kind = gkBitmap, .SizePos = 3, .Data = "BM"}}}},
        // Colour 0x00336699, style 2 (horizontal lines), no pattern.
        {"the brush record of a styled brush without a pattern", hex({scBrushRecord, 0x99, 0x66, 0x33, 0x00, 0x02, 0x00}),
         {.Code = scBrushRecord, .Bytes = {2, 0}, .Longs = {0x336699}}},
        // White, style 0 (solid), and its pattern.
        {"the brush record of a brush with a pattern",
         hex({scBrushRecord, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01}) + bitmap,
         {.Code = scBrushRecord,
          .Bytes = {0, 1},
          .Longs = {0xFFFFFF},
          .Graphics = {{.Kind = gkBitmap, .SizePos = 8, .Data = "BM"}}}},
        // Red, mode 4 (copy), style 1 (dashes), a quarter of an inch wide.
        {"the pen record", hex({scPenRecord, 0xFF, 0x00, 0x00, 0x00, 0x04, 0x01}) + s0_25,
         {.Code = scPenRecord, .Bytes = {4, 1}, .Longs = {0xFF}, .Singles = {0.25}}},
        {"the old print block", hex({scPrintBlockOld}) + s1_5 + hex({0x03, 'A', 'B', 'C'}) + s0_25 + s2,
         {.Code = scPrintBlockOld, .Singles = {1.5, 0.25, 2}, .Texts = {"ABC"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An end-of-page code is appended after each command. If the reader stopped short or ran
        // past the command's bytes, the next code it read would not be scEndPage.
        const std::string bytes = row.bytes + hex({scEndPage});
        TReportStreamReader reader(bytes);
        TStreamCommand read;
        // Catching the error lets a failing row report its message and continue, instead of ending
        // the loop for the remaining rows.
        const std::string error = errorOf([&] { read = reader.ReadCommand(); });
        EXPECT_EQ(error, "");
        if (!error.empty())
            continue;
        EXPECT_EQ(describe(read), describe(row.read));
        // The position must equal the row's byte length, so that no operand is skipped or read
        // twice.
        EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(row.bytes.size())) << "where the next command starts";
        std::uint8_t next = 0;
        EXPECT_EQ(errorOf([&] { next = reader.ReadCommand().Code; }), "");
        EXPECT_EQ(int(next), int(scEndPage)) << "the page's end";
    }
}

TEST(ReportStreamTest, EmptyPolygonIsRefused)
{
    TStreamRecordWriter writer;
    // The writer refuses an empty point list rather than writing a polygon without points.
    EXPECT_NE(errorOf([&] { writer.WritePoints({}); }), "");
}

TEST(ReportStreamTest, InvalidCodesInsideAPageAreRefused)
{
    // Each code is followed by eight zero bytes. The refusal must therefore come from the code
    // itself, not from running out of operand data.
    for (int code : {0, 36, 39, 44, 49, 64, 69, 75, 80, 81, 89, 255}) {
        SCOPED_TRACE(code);
        const std::string bytes = hex({code, 0, 0, 0, 0, 0, 0, 0, 0});
        TReportStreamReader reader(bytes);
        EXPECT_EQ(errorOf([&] { reader.ReadCommand(); }), "Unexpected code found in report file.");
    }
}

TEST(ReportStreamTest, GraphicReferenceReadsTheEarlierPictureAndReturns)
{
    TStreamRecordWriter writer;
    writer.WriteByte(scDraw);
    // WriteGraphic returns the offset of the size field. Here the command code is at 0, the kind
    // at 1 and the size at 2.
    const std::int32_t sizePos = writer.WriteGraphic(gkIcon, "icon");
    writer.WritePoint({1, 1});
    writer.WriteByte(scDraw);
    writer.WriteGraphicReference(gkIcon, sizePos);
    writer.WritePoint({2, 3});
    EXPECT_EQ(sizePos, 2);
    // Inline, the icon is kind 03, then size 4, then its data. The second command starts at 18
    // (1+1+4+4+8). Its reference sets the high bit of the kind (0x83) and stores the earlier size
    // offset 2 as a long, in place of the data.
    EXPECT_EQ(writer.Bytes().substr(0, 10), hex({0x05, 0x03, 0x04, 0x00, 0x00, 0x00, 'i', 'c', 'o', 'n'}));
    EXPECT_EQ(writer.Bytes().substr(18, 6), hex({0x05, 0x83, 0x02, 0x00, 0x00, 0x00}));

    TReportStreamReader reader(writer.Bytes());
    const TStreamCommand first = reader.ReadCommand();
    const TStreamCommand second = reader.ReadCommand();
    ASSERT_EQ(second.Graphics.size(), 1u);
    EXPECT_TRUE(second.Graphics[0].Reference);
    EXPECT_EQ(second.Graphics[0].Kind, gkIcon);
    // The reference yields the same picture data as the inline copy. The final Size check shows
    // the reader returns to just after the reference's long before reading the point.
    EXPECT_EQ(second.Graphics[0].Data, first.Graphics[0].Data);
    EXPECT_EQ(second.Points, (std::vector<TStreamPoint>{{2, 3}}));
    EXPECT_EQ(reader.Position(), reader.Size());
}

TEST(ReportStreamTest, DamagedGraphicsAreReadErrors)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"reference past the end", hex({0x81, 0x40, 0, 0, 0}), "Unexpected end of report file."},
        {"negative reference", hex({0x81, 0xFF, 0xFF, 0xFF, 0xFF}), "Unexpected end of report file."},
        {"reference to a negative size", hex({0x81, 0x00, 0, 0, 0}), "Unexpected end of report file."},
        {"size beyond the data", hex({0x01, 0x10, 0, 0, 0, 'a'}), "Unexpected end of report file."},
        {"negative size", hex({0x01, 0xFF, 0xFF, 0xFF, 0xFF}), "Unexpected end of report file."},
        {"unknown kind", hex({0x04, 0, 0, 0, 0}), "Unexpected code found in report file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TReportStreamReader reader(row.bytes);
        // ReadGraphic is called without a command byte, so each row starts at the kind byte. Only
        // the unknown kind is a code error; every bad offset or size is an end-of-file error.
        EXPECT_EQ(errorOf([&] { reader.ReadGraphic(); }), row.message);
    }
}

TEST(ReportStreamTest, OlderVersionsReadTheirOwnLayout)
{
    const std::string singles(24, '\0'); // page size and strips
    // Version 1101: no version word, no title, no bin/collate/duplex, one-byte texts,
    // one skipped byte in the page record, 54 without sample width, 50 without rotation.
    const std::string q = hex({0x51, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00}) + singles
        + hex({0x01, 0x02, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}) // orientation, copies, paper, w, l, file
        + hex({0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x77})    // page record
        + hex({0x18, 0, 0, 0x80, 0x3F, 0xC8}) + std::string(200, 'q') + hex({0, 0, 0, 0})
        + hex({0x36, 0, 0, 0x80, 0x3E})
        + hex({0x32, 0x01, 'A', 0x10, 0, 0, 0, 0x01, 0, 0, 0x80, 0x3E, 1, 0, 0, 0}) + hex({0x52});
    TReportStreamReader qReader(q);
    const TStreamHeader qHeader = qReader.ReadHeader();
    EXPECT_EQ(qHeader.Version, 1101);
    EXPECT_EQ(qHeader.Orientation, 1);
    EXPECT_EQ(qHeader.Copies, 2);
    EXPECT_EQ(qHeader.PaperSize, 9);
    const TStreamPageRecord qPage = qReader.ReadPageRecord();
    EXPECT_FALSE(qPage.HasPageSize);
    EXPECT_EQ(qPage.PageNumber, 1);
    // Under 1101 the single byte 0xC8 is the whole length, 200. In the 2017 format a length that
    // large would need a two-byte prefix.
    EXPECT_EQ(qReader.ReadCommand().Texts.at(0), std::string(200, 'q'));
    EXPECT_EQ(qReader.ReadCommand().Singles.size(), 1u);
    const TStreamCommand qFont = qReader.ReadCommand();
    EXPECT_EQ(qFont.Texts.at(0), "A");
    // In 1101, command 50 yields these five bytes and no word, because that version has no
    // rotation.
    EXPECT_EQ(qFont.Bytes, (std::vector<std::uint8_t>{1, 1, 0, 0, 0}));
    EXPECT_TRUE(qFont.Words.empty());
    EXPECT_EQ(qReader.ReadCommand().Code, scEndPage);

    // Version 2009: no title, printer fields, one-byte texts, rotation in 50.
    const std::string y = hex({0x59, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}) + singles
        + hex({0x00, 0x0F, 0x01, 0x01, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00})
        + hex({0xC1}) + std::string(0xC1, 'y');
    TReportStreamReader yReader(y);
    const TStreamHeader yHeader = yReader.ReadHeader();
    EXPECT_EQ(yHeader.Version, 2009);
    EXPECT_EQ(yHeader.Title, "");
    EXPECT_EQ(yHeader.Bin, 0x10F);
    EXPECT_EQ(yHeader.Duplex, 2);
    EXPECT_EQ(yHeader.OutputFileName, std::string(0xC1, 'y'));
    const std::string yFont = hex({0x32, 0x00, 0, 0, 0, 0, 0x02, 0, 0, 0x80, 0x3E, 0, 1, 0, 0, 0x2D, 0x00});
    TReportStreamReader yFontReader(yFont);
    // SetVersion lets a single command be read in an older layout without any header. Here 2D 00
    // is read as the rotation word 45.
    yFontReader.SetVersion(2009);
    EXPECT_EQ(yFontReader.ReadCommand().Words, (std::vector<std::uint16_t>{45}));

    // Version 2015: title, still one-byte texts; 2018: character set in 50.
    const std::string z = hex({0x5A, 0xDF, 0x07, 0x02, 'O', 'k', 0x00, 0x00});
    TReportStreamReader zReader(z);
    EXPECT_EQ(errorOf([&] { zReader.ReadHeader(); }), "Unexpected end of report file.");
    // The truncated 2015 header still leaves Version at 2015 after the error, read from DF 07. The
    // version is taken before the rest of the header fails.
    EXPECT_EQ(zReader.Version(), 2015);
    const std::string z2018 = hex({0x32, 0x00, 0, 0, 0, 0, 0x02, 0xEE, 0, 0, 0x80, 0x3E, 1, 0, 0, 0, 0x2D, 0x00});
    TReportStreamReader z2018Reader(z2018);
    z2018Reader.SetVersion(2018);
    const TStreamCommand z2018Font = z2018Reader.ReadCommand();
    // Under 2018, command 50 carries one more byte, 0xEE, which appears as the sixth entry in
    // Bytes.
    EXPECT_EQ(z2018Font.Bytes, (std::vector<std::uint8_t>{2, 1, 0, 0, 0, 0xEE}));
    EXPECT_EQ(z2018Font.Singles, (std::vector<double>{0.25}));
    EXPECT_EQ(z2018Reader.Position(), z2018Reader.Size());
}

TEST(ReportStreamTest, UnknownHeaderKindIsRefused)
{
    // A wrong kind letter and a lone zero byte are both refused by the header code, before any
    // further field is read.
    for (const std::string& bytes : {std::string("X\xE1\x07"), std::string("\x00", 1)}) {
        TReportStreamReader reader(bytes);
        EXPECT_EQ(errorOf([&] { reader.ReadHeader(); }), "Unexpected header code found in report file.");
    }
}

TEST(ReportStreamTest, EveryTruncationOfASmallStreamIsAReadError)
{
    TStreamRecordWriter writer;
    TStreamHeader header;
    header.Title = "T";
    header.PageCount = 2;
    header.OutputFileName = "out.pdf";
    writer.WriteHeader(header);
    // firstPage keeps the first record's offset so that the second record can point back to it.
    const std::int32_t firstPage = writer.Position();
    // WritePageRecord returns the offset of the record's forward link, which stays unfilled until
    // the next page is placed.
    const std::int32_t firstLink = writer.WritePageRecord(0, 1, 8.5, 11);
    writer.WriteByte(scBrushBitmap);
    writer.WriteByte(1);
    const std::int32_t picture = writer.WriteGraphic(gkBitmap, "BMxxxx");
    writer.WriteByte(scFontName);
    writer.WriteText(std::string(200, 'n'));
    writer.WriteByte(scPolyline);
    writer.WritePoints({{0, 0}, {1, 1}});
    writer.WriteByte(scEndPage);
    // The link is patched before the second record is written, so it holds exactly that record's
    // offset.
    writer.PatchLong(firstLink, writer.Position());
    writer.WritePageRecord(firstPage, 2, 8.5, 11);
    writer.WriteByte(scStretchDraw);
    // Page two draws page one's picture by reference, so reading it jumps back across the page
    // boundary.
    writer.WriteGraphicReference(gkBitmap, picture);
    writer.WriteRect({{0, 0}, {1, 1}});
    writer.WriteByte(scPrintDataStream);
    writer.WriteLong(3);
    writer.WriteBytes("abc");
    writer.WriteByte(scEndPage);
    const std::string whole = writer.Bytes();

    // Seven commands in total: four on page one and three on page two, each page counted with its
    // scEndPage.
    EXPECT_EQ(readAll(whole).size(), 7u);
    // Every proper prefix, from empty to one byte short, must fail with the end-of-file message
    // rather than another error or a result.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(errorOf([&] { readAll(std::string_view(whole).substr(0, size)); }),
                  "Unexpected end of report file.");
    }
}

// The fuzzer's seeds are whole streams, so its runs start from every part of the format.
TEST(ReportStreamTest, SeedStreamsReadToTheirLastPage)
{
    const struct {
        const char* file;
        std::size_t commands;
    } seeds[] = {{"two_pages.rpt", 14}, {"version_1101.rpt", 3}, {"no_pages.rpt", 0}};
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.file);
        // STREAM_SEEDS names the directory of the seed files. Each expected count includes every
        // page's scEndPage.
        QFile file(QString(STREAM_SEEDS) + "/" + seed.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string bytes = file.readAll().toStdString();
        EXPECT_EQ(readAll(bytes).size(), seed.commands);
    }
}
