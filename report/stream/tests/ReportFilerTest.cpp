// Tests of the stream writer: the bytes it records, and recorded reports played back against direct printing.
#include "report/stream/ReportFiler.h"

#include "report/engine/VeveviVevidev.h"
#include "report/device/PrintDevice.h"
#include "report/stream/FilePrint.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"
#include "report/tests/RecordingReport.h"

#include "ModalAnswerer.h"
#include "ScopedVariable.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <bit>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;
using report::testing::failureOf;
using report::testing::TRecordingReport;

namespace {

constexpr TColor Red = 0x0000FF;

// Expected bytes written out by hand; Any stands for a byte the font measure decides.
class Bytes {
public:
    // Any is -1, and a recorded byte is compared as an unsigned char in 0..255, so it can never
    // equal Any; mismatch skips those offsets as wildcards.
    static constexpr int Any = -1;

    // Each call appends one expected value and returns the same object, so a whole record can be
    // written as one chain of b, w, l, f and text calls.
    Bytes& b(int value)
    {
        bytes_.push_back(value);
        return *this;
    }
    // Words go low byte first: w(265), which is 0x0109, appends 0x09 and then 0x01.
    Bytes& w(std::uint16_t value) { return b(value & 0xFF).b(value >> 8); }
    // Four bytes as two little-endian words, the low word first, so l(0xFFFFFF) appends FF FF FF
    // 00.
    Bytes& l(std::uint32_t value)
    {
        return w(static_cast<std::uint16_t>(value)).w(static_cast<std::uint16_t>(value >> 16));
    }
    // The float is turned into its bit pattern, so a value such as 8.5f must match byte for byte,
    // not within a tolerance.
    Bytes& f(float value) { return l(std::bit_cast<std::uint32_t>(value)); }
    // A string is one count byte followed by its bytes taken as unsigned, so text("T") appends 1
    // and then 'T', and text("") appends just 0.
    Bytes& text(const std::string& t)
    {
        b(static_cast<int>(t.size()));
        for (unsigned char c : t)
            b(c);
        return *this;
    }
    // Each measured float takes four wildcard bytes, because font measures differ from machine to
    // machine; measured(2) skips 8 bytes and measured(3) skips 12.
    Bytes& measured(int singles)
    {
        for (int i = 0; i < 4 * singles; ++i)
            b(Any);
        return *this;
    }

    // The first differing offset, or -1 when the recorded bytes are exactly these.
    int mismatch(const std::string& recorded) const
    {
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            if (i >= recorded.size() || (bytes_[i] != Any && bytes_[i] != static_cast<unsigned char>(recorded[i])))
                return static_cast<int>(i);
        return recorded.size() == bytes_.size() ? -1 : static_cast<int>(bytes_.size());
    }

private:
    // Stored as int rather than char so that Any can sit beside the real byte values.
    std::vector<int> bytes_;
};

using Events = std::function<void(TBaseReport& r)>;

// The codes of every command of a recorded page, in order.
std::vector<int> codesOf(const std::string& bytes, int page)
{
    // The reader works straight on the recorded string, so no stream or file is needed.
    TReportStreamReader reader(bytes);
    // The header must be read first; that leaves the reader at page 1's record, so page 1 needs no
    // seek.
    reader.ReadHeader();
    // Page n is reached by following n - 1 forward links from one page record to the next.
    for (int n = 1; n < page; ++n)
        reader.Seek(reader.ReadPageRecord().ForwardLink);
    // Reading the page record leaves the reader on the page's first command.
    reader.ReadPageRecord();
    std::vector<int> codes;
    // Commands are collected until scEndPage, which is not added to the list.
    for (;;) {
        const TStreamCommand command = reader.ReadCommand();
        if (command.Code == scEndPage)
            return codes;
        codes.push_back(command.Code);
    }
}

// The codes a page records after its opening state.
std::vector<int> bodyOf(const std::string& bytes, int page)
{
    std::vector<int> codes = codesOf(bytes, page);
    // The opening state written at the top of each page ends with the output mode, as the
    // byte-level test lists it. Cutting through its first scOutputBoth leaves only the commands
    // the report itself issued, while a later scOutputBoth issued by the report stays in the list.
    const auto opening = std::find(codes.begin(), codes.end(), scOutputBoth);
    codes.erase(codes.begin(), opening + 1);
    return codes;
}

// Every test gets a new fake print system. Jobs printed directly and jobs played back from a
// stream both end up in system->jobs, where the tests inspect them.
class ReportFilerTest : public ::testing::Test {
protected:
    // A printer is installed by default; a test that wants none calls usePrinter(false), which
    // swaps in a fresh system.
    void SetUp() override { usePrinter(true); }

    void usePrinter(bool installed)
    {
        // A new system per call keeps jobs from an earlier setup out of lastJob.
        system = std::make_shared<FakePrintSystem>();
        if (installed)
            system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 50;
        // The backend is handed over as a unique_ptr; the test keeps reaching the jobs through the
        // shared system.
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    }

    // Runs the report through a filer into memory and returns the stream.
    std::string record(const Events& print, int pages = 1, const std::function<void(TReportFiler&)>& setup = {})
    {
        auto filer = TBaseReport::Create<TReportFiler>();
        QByteArray bytes;
        QBuffer out(&bytes);
        // smUser makes the filer write into the stream given here rather than into memory or a
        // file.
        filer->StreamMode = smUser;
        filer->Stream = &out;
        // setup runs before Execute, so a title, accuracy method or page selection applies from
        // the header on.
        if (setup)
            setup(*filer);
        run(*filer, print, pages);
        // The buffer and byte array are locals that outlive run, so the whole stream is read only
        // after the job has ended.
        return bytes.toStdString();
    }

    static void run(TBaseReport& report, const Events& print, int pages)
    {
        // OnPrintPage is called once for each page, with that page's number; returning page <
        // pages asks for another page, so pages = 2 calls print for page 1 and for page 2.
        report.OnPrintPage = [&report, print, pages](TReportComponent&, std::int32_t& page) {
            print(report);
            return page < pages;
        };
        // Execute runs the whole job before returning, which is why the captured references stay
        // valid.
        report.Execute();
    }

    // The page images of the last print job.
    std::deque<QImage> lastJob() const { return system->jobs.back()->pages; }

    std::deque<QImage> printDirect(const Events& print, int pages)
    {
        // This report prints through the fake backend, so its output is the last job in the
        // system.
        auto direct = TBaseReport::Create<TRecordingReport>();
        run(*direct, print, pages);
        return lastJob();
    }

    // With first and last both 0 the player plays every page, as
    // RecordedReportPlaysAsItPrintsDirectly shows; EachPagePlaysAlone passes n, n to play a single
    // page.
    std::deque<QImage> play(const std::string& bytes, int first = 0, int last = 0)
    {
        QByteArray input = QByteArray::fromStdString(bytes);
        QBuffer buffer(&input);
        // Unlike the buffer in record, the player's input is opened here, read-only.
        buffer.open(QIODevice::ReadOnly);
        TFilePrinter player;
        player.StreamMode = smUser;
        player.Stream = &buffer;
        player.PrintRange(first, last, 0);
        return lastJob();
    }

    // Shared with the backend handed to ResetReportDevice, so the jobs it records stay reachable
    // here.
    std::shared_ptr<FakePrintSystem> system;
};

// A page of text in two fonts, a merged box line, a slanted line, a thick pen and a shaded block.
void samplePage(TBaseReport& r)
{
    r.SetFont("Arial", 12);
    r.SetXPos(1);
    r.SetYPos(1);
    r.Print("Recibo de entrega");
    r.SetBold(true);
    r.SetXPos(1);
    r.SetYPos(1.5);
    // The page number goes into the text, so each page of a multi-page run prints something
    // different.
    r.Print("Protocolo " + std::to_string(r.CurrentPage));
    // A width of 3 makes the lines thick enough for a pixel comparison to notice them.
    r.SetPen(0, psSolid, 3, pmCopy);
    r.MoveTo(1, 2);
    r.LineTo(6, 2);
    r.MoveTo(1, 2.5);
    r.LineTo(2, 4);
    r.SetBrush(Red, bsSolid, nullptr);
    r.ShadeRect(3, 3, 4, 3.5);
}

// Where the sample page's two lines of text lie at 50 dpi.
const QRect TextBands[] = {{40, 35, 200, 20}, {40, 60, 200, 20}};

// Every edge of a must lie within the given number of pixels of the matching edge of b. An empty a
// always fails, so text that never reached the page cannot pass.
bool within(const QRect& a, const QRect& b, int pixels)
{
    return !a.isEmpty() && std::abs(a.left() - b.left()) <= pixels && std::abs(a.top() - b.top()) <= pixels
        && std::abs(a.right() - b.right()) <= pixels && std::abs(a.bottom() - b.bottom()) <= pixels;
}

// The page is taken by value, so the caller's image is not changed. Whitening the text bands
// leaves lines and shading to be compared exactly; the first band covers x 40 to 239 and y 35 to
// 54.
QImage withoutText(QImage page)
{
    for (const QRect& band : TextBands)
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                page.setPixel(x, y, qRgb(255, 255, 255));
    return page;
}

} // namespace

TEST_F(ReportFilerTest, TinyReportIsRecordedByteForByte)
{
    // Without a printer, the header holds the settings a filer records when no printer is present.
    usePrinter(false);
    const std::string bytes = record(
        [](TBaseReport& r) {
            r.SetBold(true);
            r.SetYPos(2);
            r.PrintLeft("Hi", 1);
            r.MoveTo(1, 3);
            r.LineTo(2, 4);
        },
        1, [](TReportFiler& f) { f.Title = "T"; });

    Bytes expected;
    // Header: version, title, page count, page range, Letter paper without strips, and the
    // settings a filer without printer records.
    expected.b('Z').w(2017).text("T").w(1).w(1).w(9999).f(8.5f).f(11).f(0).f(0).f(0).f(0).b(0);
    // These values are the same on every machine, unlike the font measures below, which are
    // matched with Any.
    expected.w(265).b(0).b(0).w(1).w(1).w(0).w(0).text("");
    // The page record: no back or forward link, page 1, its size.
    expected.b(80).l(0).l(0).w(1).f(8.5f).f(11);
    // The whole state: brush (clear), font, pen, scales, text background, frame mode, line metrics, output.
    expected.b(41).l(0).b(42).b(bsClear).b(43).b(0);
    expected.b(51).text("Arial").b(52).l(0).b(53).b(0).b(63).b(1);
    expected.b(55).b(0).b(57).b(0).b(56).b(0).b(58).b(0).b(59).b(0).b(60).b(0).b(61).w(0).b(62).b(0).b(54).measured(2);
    expected.b(71).l(0).b(72).b(pmCopy).b(73).b(psSolid).b(74).f(1.0f / 96);
    expected.b(28).f(100).b(29).f(100).b(26).b(0).b(27).l(0xFFFFFF).b(35).b(0).b(83).measured(3).b(86);
    // The page: the bold font, the text at Y 2 and X 1, the slanted line, the page's end.
    // Bold: the height follows with the bold sample's width; the line metrics follow the font.
    expected.b(55).b(1).b(54).measured(2).b(83).measured(3);
    // PrintLeft records Y 2, then the text, then X 1.
    expected.b(24).f(2).text("Hi").f(1);
    // The line is recorded as its start point (1, 3) and then its end point (2, 4).
    expected.b(12).f(1).f(3).b(11).f(2).f(4);
    expected.b(82);
    // A result of -1 means every fixed byte matched and the recording has no bytes beyond the
    // expected ones.
    EXPECT_EQ(expected.mismatch(bytes), -1);

    TReportStreamReader reader(bytes);
    reader.ReadHeader();
    reader.ReadPageRecord();
    TStreamCommand command;
    // The first scFontHeight found lies in the opening state, so it holds the default font rather
    // than the bold one.
    do
        command = reader.ReadCommand();
    while (command.Code != scFontHeight);
    // Font heights are stored in inches: 10 points is 10 / 72, about 0.139 inch.
    EXPECT_NEAR(command.Singles[0], 10.0 / 72, 1e-6); // the default 10 points
    EXPECT_GT(command.Singles[1], 3.0);
}

TEST_F(ReportFilerTest, OnlyChangedStateIsRecorded)
{
    // Repeated or unchanged settings record nothing: the second OutputToPreviewOnly adds no
    // command, and SetFontSize records only scFontHeight.
    const std::string bytes = record([](TBaseReport& r) {
        r.PrintLeft("um", 1);
        r.PrintLeft("dois", 2);
        r.SetFontSize(14);
        r.PrintLeft("três", 3);
        r.OutputToPreviewOnly();
        r.OutputToPreviewOnly();
        r.PrintLeft("quatro", 4);
        r.OutputToBoth();
    });
    // The final scOutputBoth is kept because bodyOf cuts only through the first one, in the
    // opening state.
    EXPECT_EQ(bodyOf(bytes, 1), (std::vector<int>{scPrintLeft, scPrintLeft, scFontHeight, scPrintLeft, scPreviewOnly,
                                                   scPrintLeft, scOutputBoth}));
}

TEST_F(ReportFilerTest, PositioningRecordsTextWithBlanksAsBlocks)
{
    const std::string bytes = record(
        [](TBaseReport& r) {
            r.PrintLeft("palavra", 1);
            r.PrintLeft("duas palavras", 1);
            r.PrintRight("à direita", 5);
        },
        1, [](TReportFiler& f) { f.AccuracyMethod = amPositioning; });
    EXPECT_EQ(bodyOf(bytes, 1), (std::vector<int>{scPrintLeft, scPrintBlock, scPrintBlock}));

    // The right-aligned block ends where the text was to end; its text is Windows-1252.
    TReportStreamReader reader(bytes);
    reader.ReadHeader();
    reader.ReadPageRecord();
    TStreamCommand last;
    // The loop keeps the last command before scEndPage, which is the right-aligned block.
    for (TStreamCommand c = reader.ReadCommand(); c.Code != scEndPage; c = reader.ReadCommand())
        last = c;
    EXPECT_EQ(last.Texts[0], "\xE0 direita");
    // The block's two values add up to 5, the X given to PrintRight.
    EXPECT_NEAR(last.Singles[1] + last.Singles[2], 5, 1e-5);
}

TEST_F(ReportFilerTest, RecordedReportPlaysAsItPrintsDirectly)
{
    const std::deque<QImage> direct = printDirect(samplePage, 2);
    const std::string recorded = record(samplePage, 2);
    const std::deque<QImage> played = play(recorded);
    // ASSERT stops the test before indexing when a page is missing.
    ASSERT_EQ(direct.size(), 2u);
    ASSERT_EQ(played.size(), 2u);
    // Lines and shading are the same pixels on every page.
    for (std::size_t n = 0; n < 2; ++n)
        EXPECT_TRUE(withoutText(played[n]) == withoutText(direct[n])) << "page " << n + 1;
    // The text may sit a pixel apart, as the direct output places text by its own rounding.
    for (std::size_t n = 0; n < 2; ++n)
        for (const QRect& band : TextBands)
            EXPECT_TRUE(within(InkOf(played[n], band), InkOf(direct[n], band), 1)) << "page " << n + 1;
}

TEST_F(ReportFilerTest, EveryOperationIsRecordedAndPlaysAsItPrintsDirectly)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(1, 1, qRgb(255, 0, 0));
    // The bytes run down from 255 to 0 and then start again at 255, so neighbouring bytes always
    // differ.
    std::string raw(300, '\0');
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(255 - i % 256);
    // 5000 bytes sent as a stream reach the printer as one chunk of 4096 and one of 904.
    const QByteArray rawStream(5000, '\x1B');
    // Rectangles in pixels at 50 dpi, everything else in inches.
    const Events print = [&](TBaseReport& r) {
        r.SetPen(0, psSolid, 2, pmCopy);
        r.SetBrush(Red, bsSolid, nullptr);
        r.Ellipse(0.5, 0.5, 1.5, 1.2);
        r.RoundRect(2, 0.5, 3, 1.2, 0.2, 0.2);
        r.Arc(0.5, 1.5, 1.5, 2.5, 1.5, 1.5, 0.5, 2.5);
        r.Chord(2, 1.5, 3, 2.5, 3, 2, 2, 2);
        r.Pie(3.5, 1.5, 4.5, 2.5, 4.5, 2, 3.5, 2);
        r.SetBrush(0xFF0000, bsDiagCross, nullptr);
        // At 50 dpi, {25, 150, 75, 175} spans 0.5 to 1.5 inches across and 3 to 3.5 inches down.
        r.FillRect({25, 150, 75, 175});
        r.FrameRect({100, 150, 150, 175});
        r.DrawFocusRect({175, 150, 225, 175});
        r.Draw(0.5, 4, picture);
        r.StretchDraw({100, 200, 150, 225}, picture);
        r.BrushCopy({175, 200, 200, 225}, picture, {0, 0, 4, 4}, Red);
        r.SetBrush(0x00FF00, bsSolid, nullptr);
        // The point (1, 0.85) lies inside the ellipse drawn over 0.5..1.5 by 0.5..1.2 inches; that
        // is pixel (50, 42) at 50 dpi.
        r.FloodFill(1, 0.85, Red, 0); // the ellipse's inside turns green
        r.SetFont("Arial", 10);
        r.TextRect({250, 250, 300, 270}, 5.1, 5.3, "ab");
        r.PrintData(raw);
        QByteArray bytes = rawStream;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        r.PrintDataStream(in, 0);
    };
    // The direct run here uses TVeveviVevidev rather than TRecordingReport.
    auto direct = TBaseReport::Create<TVeveviVevidev>();
    run(*direct, print, 1);
    const std::deque<QImage> printed = lastJob();
    // The pass-through data is copied now, because play adds a new job and lastJob would then
    // return that one instead.
    const std::vector<std::string> printedData = system->jobs.back()->passThrough;
    const std::string recorded = record(print);
    const std::deque<QImage> played = play(recorded);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(played.size(), 1u);

    std::vector<int> drawing;
    // Only codes below scTextBKMode count as drawing here, plus the two data commands, so the
    // check depends on how the codes are numbered.
    for (int code : bodyOf(recorded, 1))
        if (code < scTextBKMode || code == scPrintData || code == scPrintDataStream)
            drawing.push_back(code);
    EXPECT_EQ(drawing, (std::vector<int>{scEllipse, scRoundRect, scArc, scChord, scPie, scFillRect, scFrameRect,
                                         scDrawFocusRect, scDraw, scStretchDraw, scBrushCopy, scFloodFill,
                                         scTextRect, scPrintData, scPrintDataStream}));
    // 250..299 by 250..269 pixels, the box that TextRect was given.
    const QRect textBox(250, 250, 50, 20);
    EXPECT_TRUE(within(InkOf(played[0], textBox), InkOf(printed[0], textBox), 1));
    QImage a = played[0], b = printed[0];
    // The text box is whitened on both copies, so the rest of the page must match pixel for pixel.
    for (QImage* page : {&a, &b})
        for (int y = textBox.top(); y <= textBox.bottom(); ++y)
            for (int x = textBox.left(); x <= textBox.right(); ++x)
                page->setPixel(x, y, qRgb(255, 255, 255));
    EXPECT_TRUE(a == b);
    // This checks the direct print, which confirms the fill point really lies inside the ellipse.
    EXPECT_EQ(printed[0].pixel(50, 42) & 0xFFFFFF, 0x00FF00u) << "the flood fill reached the ellipse";

    // Only the first 255 bytes of the 300 given to PrintData reach the printer; the stream's 5000
    // bytes arrive in two chunks.
    const std::vector<std::string> expectedData{raw.substr(0, 255), std::string(4096, '\x1B'), std::string(904, '\x1B')};
    EXPECT_EQ(printedData, expectedData);
    // The played-back job must carry the same pass-through data as the direct one.
    EXPECT_EQ(system->jobs.back()->passThrough, expectedData);
}

TEST_F(ReportFilerTest, CopyRectIsRefusedAndTheTitleKeepsItsLength)
{
    std::string failure;
    const std::string bytes = record(
        [&failure](TBaseReport& r) {
            QImage image(2, 2, QImage::Format_RGB32);
            QPainter painter(&image);
            // A canvas over a 2 by 2 image serves as the copy source that the filer refuses.
            platform::GdiCanvas source(painter);
            failure = failureOf([&] { r.CopyRect({0, 0, 1, 1}, source, {0, 0, 1, 1}); });
        },
        1, [](TReportFiler& f) { f.Title = std::string(31, 'a') + "bcd"; });
    EXPECT_EQ(failure, "CopyRect() not supported in file mode.");
    TReportStreamReader reader(bytes);
    // Reading the header back gives only the first 31 characters of the title.
    EXPECT_EQ(reader.ReadHeader().Title, std::string(31, 'a'));
}

TEST_F(ReportFilerTest, EachPagePlaysAlone)
{
    // Later pages draw with the font, pen and brush page 1 set and never set again.
    const Events print = [](TBaseReport& r) {
        // Only page 1 sets the font, pen, brush and frame mode; later pages draw with whatever
        // page 1 left.
        if (r.CurrentPage == 1) {
            r.SetFont("Times New Roman", 16);
            r.SetItalic(true);
            r.SetPen(0, psSolid, 4, pmCopy);
            r.SetBrush(Red, bsSolid, nullptr);
            r.SetFrameMode(1);
        }
        r.SetXPos(1);
        r.SetYPos(r.CurrentPage);
        r.Print("Página " + std::to_string(r.CurrentPage));
        r.ShadeRect(4, r.CurrentPage, 5, r.CurrentPage + 0.5);
        r.MoveTo(1, r.CurrentPage + 0.6);
        r.LineTo(3, r.CurrentPage + 1.2);
    };
    const std::string bytes = record(print, 3);
    const std::deque<QImage> whole = play(bytes);
    ASSERT_EQ(whole.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        // A page played alone must match the same page played in sequence, so each page's record
        // has to restore the state it needs on its own.
        const std::deque<QImage> alone = play(bytes, n, n);
        ASSERT_EQ(alone.size(), 1u);
        EXPECT_TRUE(alone[0] == whole[n - 1]) << "page " << n;
    }
}

TEST_F(ReportFilerTest, UncountedPageLeavesTheStream)
{
    // run counts calls to print; inside the lambda this local hides the fixture's run.
    int run = 0;
    const std::string bytes = record(
        [&run](TBaseReport& r) {
            // The second page is larger than the write buffer, so part of it is on the stream already.
            ++run;
            // The second call writes 30 lines of 1000 characters, about 30 KB, before it is
            // uncounted.
            for (int line = 0; line < (run == 2 ? 30 : 1); ++line)
                r.PrintLeft(std::string(1000, 'x'), 1);
            r.PrintLeft("Página " + std::to_string(run), 1);
            if (run == 2)
                r.UncountPage();
        },
        3);
    TReportStreamReader reader(bytes);
    EXPECT_EQ(reader.ReadHeader().PageCount, 3);
    std::vector<std::uint16_t> numbers;
    // The page records are walked from just after the header along their forward links until a
    // link of 0.
    for (std::int32_t next = static_cast<std::int32_t>(reader.Position()); next != 0;) {
        reader.Seek(next);
        const TStreamPageRecord page = reader.ReadPageRecord();
        numbers.push_back(page.PageNumber);
        next = page.ForwardLink;
    }
    // The chain holds exactly three records numbered 1 to 3, with no gap where the uncounted
    // output was.
    EXPECT_EQ(numbers, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(play(bytes).size(), 3u);
}

TEST_F(ReportFilerTest, EmptyPolygonIsRefused)
{
    std::string failure;
    const std::string bytes = record([&](TBaseReport& r) {
        r.Polyline({{1, 1}, {2, 2}});
        // The empty polygon fails with a message and records nothing, and the report carries on
        // afterwards.
        failure = failureOf([&] { r.Polygon({}); });
        r.Polygon({{1, 1}, {2, 1}, {2, 2}});
    });
    EXPECT_EQ(failure, "A polygon needs from 1 to 65536 points.");
    // The refused polygon leaves no command between the polyline and the valid polygon.
    EXPECT_EQ(bodyOf(bytes, 1), (std::vector<int>{scPolyline, scPolygon}));
}

TEST_F(ReportFilerTest, StreamModes)
{
    testsupport::TestFolder folder;
    const Events print = [](TBaseReport& r) { r.PrintLeft("arquivo", 1); };
    // The bytes from a user stream are the reference: each file mode must write exactly the same
    // bytes.
    const std::string expected = record(print);
    const auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // The file is read whole, in binary, so the comparison is byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // Memory: saved to FileName at the end, after OnAfterPrint, which fires even when saving fails.
    auto memory = TBaseReport::Create<TReportFiler>();
    bool after = false;
    memory->OnAfterPrint = [&](TReportComponent&) { after = true; };
    // With no FileName, the default mode fails when it saves at the end.
    EXPECT_NE(failureOf([&] { run(*memory, print, 1); }), "");
    EXPECT_TRUE(after);
    // Printing is cleared even though the run failed.
    EXPECT_FALSE(memory->Printing);
    memory->FileName = (folder / "memoria.rpt").string();
    run(*memory, print, 1);
    EXPECT_EQ(contents(memory->FileName), expected);

    // Temporary file: its name is left in FileName and the file stays.
    auto temporary = TBaseReport::Create<TReportFiler>();
    temporary->StreamMode = smTempFile;
    run(*temporary, print, 1);
    // The made-up temporary name begins with "RPT".
    EXPECT_EQ(std::filesystem::path(temporary->FileName).filename().string().substr(0, 3), "RPT");
    EXPECT_EQ(contents(temporary->FileName), expected);
    // The filer leaves the temporary file in place, so the test removes it.
    std::filesystem::remove(temporary->FileName);

    // A named file.
    auto file = TBaseReport::Create<TReportFiler>();
    file->StreamMode = smFile;
    file->FileName = (folder / "arquivo.rpt").string();
    run(*file, print, 1);
    EXPECT_EQ(contents(file->FileName), expected);
}

TEST_F(ReportFilerTest, OutputThatCannotBeOpened)
{
    auto filer = TBaseReport::Create<TReportFiler>();
    filer->StreamMode = smUser;
    // Execute with smUser and no Stream fails with this message.
    EXPECT_EQ(failureOf([&] { filer->Execute(); }), "StreamMode is smUser but Stream is nil");
    EXPECT_FALSE(filer->Printing);

    testsupport::ModalAnswerer answerer;
    // The answerer presses OK on the error form so that Execute can go on instead of waiting.
    answerer.click("FormMensagem", "btn_OK");
    bool printed = false;
    filer->StreamMode = smFile;
    filer->FileName = "/nonexistent/report.rpt";
    filer->OnPrint = [&](TReportComponent&) { printed = true; };
    // A file that cannot be opened does not throw here; the error is shown in a message form
    // instead.
    filer->Execute();
    ASSERT_EQ(answerer.texts().size(), 1u);
    EXPECT_TRUE(answerer.texts()[0].contains("Error initializing stream \"/nonexistent/report.rpt\""));
    // OnPrint never ran because the stream could not be set up.
    EXPECT_FALSE(printed);
    EXPECT_FALSE(filer->Printing);
}

TEST_F(ReportFilerTest, TemporaryFileThatCannotBeMadeIsReportedAndNothingRuns)
{
    testsupport::TestFolder folder;
    // A plain file is used as TMPDIR, so nothing can be created inside it.
    const std::string notAFolder = folder.write("arquivo", "x").string();
    const std::string missing = (folder.path() / "nao-existe").string();
    // A temporary folder that is a file: no work file can be made in it, not even by root. One that
    // does not exist: the work file must not go anywhere else instead (the root folder, say).
    for (const std::string& temporary : {notAFolder, missing}) {
        SCOPED_TRACE(temporary);
        // TMPDIR holds the chosen path only for this iteration.
        const testsupport::ScopedVariable temporaryFolder("TMPDIR", QByteArray::fromStdString(temporary));
        testsupport::ModalAnswerer answerer;
        answerer.click("FormMensagem", "btn_OK");
        auto filer = TBaseReport::Create<TReportFiler>();
        filer->StreamMode = smTempFile;
        bool printed = false;
        filer->OnPrint = [&](TReportComponent&) { printed = true; };
        filer->Execute();
        ASSERT_EQ(answerer.texts().size(), 1u);
        // No file was made, so the name in the message is the empty FileName.
        EXPECT_TRUE(answerer.texts()[0].split('\n').contains("Error initializing stream \"\""))
            << answerer.texts()[0].toStdString();
        EXPECT_FALSE(printed);
        EXPECT_FALSE(filer->Printing);
        // FileName stays empty, with no name of a file that was never made.
        EXPECT_EQ(filer->FileName, "");
    }
}

TEST_F(ReportFilerTest, RegisteredGraphicIsStoredOnce)
{
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    std::string failure;
    const std::string bytes = record(
        [&](TBaseReport& r) {
            // Pages 2 and 3 call ReuseGraphic(1) before printing the logo, so the logo is stored
            // as a reference to page 1's copy.
            if (r.CurrentPage > 1)
                r.ReuseGraphic(1);
            r.PrintBitmapRect(1, 1, 2, 2, logo);
            if (r.CurrentPage == 1) {
                // The registration comes after the print, and it names that graphic as slot 1.
                r.RegisterGraphic(1);
                // Slot 11 is outside the range 1 to 10 and is refused.
                failure = failureOf([&] { r.RegisterGraphic(11); });
            }
            if (r.CurrentPage == 3) {
                // An empty slot leaves the next graphic whole.
                r.ReuseGraphic(2);
                r.PrintBitmapRect(3, 3, 4, 4, logo);
            }
        },
        3);
    EXPECT_EQ(failure, "RegisterGraphic: Index must be between 1 and 10");

    std::vector<bool> references;
    TReportStreamReader reader(bytes);
    reader.ReadHeader();
    for (std::int32_t next = static_cast<std::int32_t>(reader.Position()); next != 0;) {
        reader.Seek(next);
        next = reader.ReadPageRecord().ForwardLink;
        for (TStreamCommand c = reader.ReadCommand(); c.Code != scEndPage; c = reader.ReadCommand())
            if (c.Code == scPrintBitmapRect)
                references.push_back(c.Graphics[0].Reference);
    }
    // The logo is stored whole on page 1, as a reference on pages 2 and 3, and whole again after
    // the reuse of the empty slot 2.
    EXPECT_EQ(references, (std::vector<bool>{false, true, true, false}));

    // The last page plays alone with the picture its reference points back to.
    const std::deque<QImage> pages = play(bytes, 3, 3);
    ASSERT_EQ(pages.size(), 1u);
    // (75, 75) lies inside the first 1-to-2-inch rectangle and (175, 175) inside the second,
    // 3-to-4-inch one; both must show the logo's red.
    EXPECT_EQ(pages[0].pixel(75, 75) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pages[0].pixel(175, 175) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ReportFilerTest, PicturesOfPagesLeftOutAreNeverReferredTo)
{
    QImage red(10, 10, QImage::Format_RGB32), blue(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const std::string bytes = record(
        [&](TBaseReport& r) {
            switch (r.CurrentPage) {
            case 1:
                r.PrintBitmapRect(1, 1, 2, 2, red);
                r.RegisterGraphic(1);
                break;
            case 2: // left out: neither the reuse nor the registration may reach a later page
                r.ReuseGraphic(1);
                r.PrintBitmapRect(1, 1, 2, 2, red);
                r.PrintBitmapRect(1, 1, 2, 2, blue);
                r.RegisterGraphic(2);
                break;
            case 3: r.PrintBitmapRect(1, 1, 2, 2, blue); break;
            default:
                r.ReuseGraphic(2);
                r.PrintBitmapRect(1, 1, 2, 2, blue);
            }
        },
        4, [](TReportFiler& f) { f.PageSelection = "1,3,4"; });
    const std::deque<QImage> pages = play(bytes);
    ASSERT_EQ(pages.size(), 3u);
    // Played page 1 is recorded page 1 (red), and played pages 2 and 3 are report pages 3 and 4
    // (blue).
    EXPECT_EQ(pages[0].pixel(75, 75) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pages[1].pixel(75, 75) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(pages[2].pixel(75, 75) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ReportFilerTest, WithoutPrintersTheStreamNamesItselfAPreview)
{
    usePrinter(false);
    std::string names;
    // With no printer installed, the device, driver and port each report a preview.
    record([&names](TBaseReport& r) { names = r.GetDeviceName() + "|" + r.GetDriverName() + "|" + r.GetPort(); });
    EXPECT_EQ(names, "Preview Only|Preview Only|Preview");
}

TEST_F(ReportFilerTest, AbortedReportLeavesAPlayableStream)
{
    const std::string bytes = record(
        [](TBaseReport& r) {
            r.PrintLeft("antes", 1);
            if (r.CurrentPage == 2) {
                // After the abort, the second PrintLeft on page 2 is not recorded, and page 3 is
                // never printed.
                r.AbortJob();
                r.PrintLeft("depois", 1);
            }
        },
        3);
    TReportStreamReader reader(bytes);
    // The header counts the two pages written before the abort.
    EXPECT_EQ(reader.ReadHeader().PageCount, 2);
    EXPECT_EQ(bodyOf(bytes, 2), (std::vector<int>{scPrintLeft}));
    EXPECT_EQ(play(bytes).size(), 2u);
}

TEST_F(ReportFilerTest, OnlySelectedPagesAreRecorded)
{
    const std::string bytes = record(
        [](TBaseReport& r) { r.PrintLeft("Página " + std::to_string(r.CurrentPage), 1); }, 4,
        [](TReportFiler& f) { f.PageSelection = "2,4"; });
    TReportStreamReader reader(bytes);
    EXPECT_EQ(reader.ReadHeader().PageCount, 2);
    std::vector<std::string> texts;
    for (std::int32_t next = static_cast<std::int32_t>(reader.Position()); next != 0;) {
        reader.Seek(next);
        const TStreamPageRecord page = reader.ReadPageRecord();
        // Recorded pages are numbered by their place in the stream, 1 and 2, not by their page
        // numbers in the report.
        EXPECT_EQ(page.PageNumber, texts.size() + 1);
        next = page.ForwardLink;
        for (TStreamCommand c = reader.ReadCommand(); c.Code != scEndPage; c = reader.ReadCommand())
            if (c.Code == scPrintLeft)
                texts.push_back(c.Texts[0]);
    }
    // The texts keep the report's own page numbers and are stored in the same single-byte form as
    // in the positioning test.
    EXPECT_EQ(texts, (std::vector<std::string>{"P\xE1gina 2", "P\xE1gina 4"}));
}
