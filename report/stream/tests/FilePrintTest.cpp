// Tests of the stream player printing recorded pages onto a scripted printer's page images.
#include "report/stream/FilePrint.h"

#include "report/device/PrintDevice.h"
#include "report/tests/FakePrinterBackend.h"
#include "report/tests/PageInk.h"

#include "ModalAnswerer.h"
#include "TestFolder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::InkOf;
using report::testing::failureOf;

namespace {

// Every test printer and page image works at 50 pixels per inch, so a position of n inches lands
// on column or row 50 n, and a letter page is 425 by 550 pixels.
constexpr int Dpi = 50;
// Colours keep red in the low byte, so Red (0x0000FF) reads back from a page image as 0xFF0000
// once at() masks the pixel.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

// Records pages with the record writer as the stream writer lays them out.
class StreamBuilder {
public:
    // The header is written at once, which fills header.PageCountPos and header.EndPos. The header
    // stays public so tests can patch the finished bytes at those offsets.
    explicit StreamBuilder(const TStreamHeader& recorded = {}) : header(recorded) { w.WriteHeader(header); }

    // Closes the open page first, then starts the next record. Its back link is the previous
    // record's start (0 for the first), and pages are numbered from 1.
    void page()
    {
        endPage();
        const std::int32_t position = w.Position();
        // The new record's forward link is written as 0. Its position is kept so the next page()
        // or finish() can deal with it.
        forwardLinkPos_ = w.WritePageRecord(lastPage_, ++pages_, 8.5, 11);
        lastPage_ = position;
    }
    void fill(TColor color, TStreamRect rect)
    {
        w.WriteByte(scBrushColor);
        w.WriteLong(static_cast<std::int32_t>(color));
        w.WriteByte(scFillRect);
        w.WriteRect(rect);
    }
    // Height in inches, then the width recorded for StreamFontSample in that font. The player
    // weighs that width against its own when it sets the height.
    void fontHeight(double inches, double sampleWidth)
    {
        w.WriteByte(scFontHeight);
        w.WriteSingle(inches);
        w.WriteSingle(sampleWidth);
    }
    // Operands in stream order: baseline y, the text, then left x, all in inches.
    void text(std::uint8_t code, double y, const std::string& text, double x)
    {
        w.WriteByte(code);
        w.WriteSingle(y);
        w.WriteText(text);
        w.WriteSingle(x);
    }
    // The last page gets its end code but keeps a forward link of 0, which ends the chain. With no
    // page written, only the count is patched, to 0.
    std::string finish()
    {
        if (forwardLinkPos_ != 0)
            w.WriteByte(scEndPage); // the last page keeps a forward link of 0
        w.PatchWord(header.PageCountPos, pages_);
        return w.Bytes();
    }

    TStreamRecordWriter w;
    TStreamHeader header;

private:
    // A forward link position of 0 means no page is open. A page record never starts at offset 0,
    // because the header comes first.
    void endPage()
    {
        if (forwardLinkPos_ == 0)
            return;
        w.WriteByte(scEndPage);
        // The link is patched to the offset just after the end code, which is where page() writes
        // the next record.
        w.PatchLong(forwardLinkPos_, w.Position());
        forwardLinkPos_ = 0;
    }

    // Offset of the previous page record, used as the next record's back link.
    std::int32_t lastPage_ = 0;
    std::int32_t forwardLinkPos_ = 0;
    std::uint16_t pages_ = 0;
};

const TStreamRect Square{{1, 1}, {2, 2}}; // pixels 50..99 at 50 dpi

// A 4 by 4 solid picture. Drawn into a rectangle, it is stretched to fill the whole rectangle.
QImage bitmapOf(const QColor& color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The picture's data as BMP file bytes, the form the tests write into graphic operands.
std::string bmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

class FilePrintTest : public ::testing::Test {
protected:
    // Each test installs a fresh backend over its own fake print system. The tests then inspect
    // that system's jobs, pages and page settings.
    FilePrintTest()
    {
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = Dpi;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    }

    // Prints the stream and returns the page images of the job.
    std::deque<QImage> print(const std::string& bytes, int first = 0, int last = 0)
    {
        // A range of 0 to 0 prints every page. The last job's pages are returned, or none when no
        // job was started.
        play(bytes, [&](TFilePrinter& player) { player.PrintRange(first, last, 0); });
        return system->jobs.empty() ? std::deque<QImage>{} : system->jobs.back()->pages;
    }

    void play(const std::string& bytes, const std::function<void(TFilePrinter&)>& action)
    {
        // input is a member, so the bytes outlive this call; the QBuffer is local and lives only
        // for the action.
        input = QByteArray::fromStdString(bytes);
        QBuffer buffer(&input);
        buffer.open(QIODevice::ReadOnly);
        player.StreamMode = smUser;
        player.Stream = &buffer;
        action(player);
        // The buffer is destroyed on return, so the player's Stream is cleared rather than left
        // pointing at it.
        player.Stream = nullptr;
    }

    // Alpha is masked off so pixels compare as plain RGB values.
    static QRgb at(const QImage& page, int x, int y) { return page.pixel(x, y) & 0xFFFFFF; }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    TFilePrinter player;
    QByteArray input;
};

// Three pages, each with a one-inch square at the same place: red, green, then blue. A page's
// colour therefore tells which page it is.
std::string threePages()
{
    StreamBuilder s;
    for (TColor color : {Red, Green, Blue}) {
        s.page();
        s.fill(color, Square);
    }
    return s.finish();
}

// Plays pages onto an image as a preview does: its own canvas, the preview's output kind.
class ImagePreview : public TFilePrinter {
public:
    // The image is letter size at 50 dpi. Members are built in declaration order, so the image
    // exists before the painter opens on it, and the painter before the canvas wraps it.
    ImagePreview() : TFilePrinter(okPreview), page(425, 550, QImage::Format_RGB32), painter(&page), canvas(painter)
    {
        page.fill(Qt::white);
    }
    // show() leaves Printing set; it is cleared here before TFilePrinter's own destructor runs.
    ~ImagePreview() override { Printing = false; }

    // Every drawing command of a played page lands on the image instead of a printer page.
    platform::GdiCanvas& GetCanvas() override { return canvas; }

    // Follows a preview's order of calls. It opens the input and reads the header, then rewinds to
    // the first page. It then sets the resolution and the printing state, resets the drawing state
    // and plays the one page.
    void show(const std::string& bytes, std::uint16_t pageNumber)
    {
        input = QByteArray::fromStdString(bytes);
        buffer.setBuffer(&input);
        buffer.open(QIODevice::ReadOnly);
        StreamMode = smUser;
        Stream = &buffer;
        InitReport();
        ASSERT_TRUE(OpenInput());
        ReadFileHeader();
        RewindPages();
        // The resolution is set after the header is read, so positions map at 50 pixels per inch
        // like the printer's pages.
        XDPI = YDPI = Dpi;
        Printing = true;
        ResetState();
        PlayPage(pageNumber);
        // Ending the painter finishes the image before tests read its pixels.
        painter.end();
    }

    QImage page;
    QPainter painter;
    platform::GdiCanvas canvas;
    QByteArray input;
    QBuffer buffer;
};

} // namespace

TEST_F(FilePrintTest, PrintsTheRangeInOrderOrReversed)
{
    // Both edges are checked: the square covers columns 50 through 99, and columns 49 and 100 stay
    // white.
    const std::deque<QImage> all = print(threePages());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(at(all[0], 50, 50), 0xFF0000u);
    EXPECT_EQ(at(all[1], 75, 75), 0x00FF00u);
    EXPECT_EQ(at(all[2], 99, 99), 0x0000FFu);
    EXPECT_EQ(at(all[0], 49, 50), 0xFFFFFFu);
    EXPECT_EQ(at(all[0], 100, 99), 0xFFFFFFu);

    // The r in the selection reverses the listed pages, and an upper-case R on its own reverses
    // the whole document. The selection is cleared afterwards so later prints run in normal order.
    player.PageSelection = "1-3,r";
    const std::deque<QImage> reversed = print(threePages());
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(at(reversed[0], 60, 60), 0x0000FFu);
    EXPECT_EQ(at(reversed[2], 60, 60), 0xFF0000u);
    player.PageSelection = "R";
    const std::deque<QImage> reversedAlone = print(threePages());
    ASSERT_EQ(reversedAlone.size(), 3u);
    EXPECT_EQ(at(reversedAlone[0], 60, 60), 0x0000FFu);
    EXPECT_EQ(at(reversedAlone[1], 75, 75), 0x00FF00u);
    EXPECT_EQ(at(reversedAlone[2], 60, 60), 0xFF0000u);
    player.PageSelection.clear();

    // A last page beyond the page count stops at page 3, so pages 2 and 3 print.
    const std::deque<QImage> tail = print(threePages(), 2, 99);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(at(tail[0], 60, 60), 0x00FF00u);
}

// Copies the player makes in one job: collated, all the pages once per copy; otherwise each page
// copy by copy. The status counts the copies as it goes.
TEST_F(FilePrintTest, CopiesInOneJobFollowTheCollation)
{
    // The printer must report collation in its settings before the device is rebuilt over it.
    system->printers.front().settings->dmFields |= DM_COLLATE;
    ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    struct Status : TStatusLabel {
        std::vector<std::string> captions;
        void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    } status;
    player.StatusLabel = &status;
    // Each caption shows the page number, the current copy and the copy count. For example, "3
    // 1/2" is page 3 of the first copy.
    player.StatusFormat = "%p %C/%S";
    // This keeps the recorded header from replacing the collation set on the device below.
    player.KeepPrinterSetup = true;
    const struct {
        bool collate;
        std::vector<QRgb> colours;
        std::vector<std::string> captions;
    } rows[] = {
        {true, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF},
         {"1 1/2", "2 1/2", "3 1/2", "1 2/2", "2 2/2", "3 2/2"}},
        {false, {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF},
         {"1 1/2", "1 2/2", "2 1/2", "2 2/2", "3 1/2", "3 2/2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.collate);
        system->jobs.clear();
        status.captions.clear();
        GetReportDevice().SetCollate(row.collate);
        // Two copies in one job make six pages: either all three pages twice over, or each page
        // twice in turn.
        play(threePages(), [](TFilePrinter& p) { p.PrintCopies(2); });
        ASSERT_EQ(system->jobs.size(), 1u);
        std::vector<QRgb> colours;
        for (const QImage& page : system->jobs[0]->pages)
            colours.push_back(at(page, 75, 75));
        EXPECT_EQ(colours, row.colours);
        EXPECT_EQ(status.captions, row.captions);
        EXPECT_TRUE(system->jobs[0]->handedOver);
    }
    // Each print starts again from one copy.
    system->jobs.clear();
    // A plain print after PrintCopies(2) makes one copy again: three pages.
    print(threePages());
    ASSERT_EQ(system->jobs.size(), 1u);
    EXPECT_EQ(system->jobs[0]->pages.size(), 3u);
    // status is local to the test, so the player must not keep pointing at it.
    player.StatusLabel = nullptr;
}

// The header keeps the sides of the printer settings the report was made with (1 one-sided, 2 long
// edge, 3 short edge): a printer that starts two-sided prints each as it was made.
TEST_F(FilePrintTest, EachRecordedSidesIsPrintedAsMade)
{
    TDevMode& settings = *system->printers.front().settings;
    // The printer starts two-sided on the long edge, so each recorded value, one-sided included,
    // has to override it.
    settings.dmFields |= DM_DUPLEX;
    settings.dmDuplex = DMDUP_VERTICAL;
    ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
    const struct {
        const char* sides;
        int recorded;
    } rows[] = {{"one-sided", 1}, {"two-sided on the long edge", 2}, {"two-sided on the short edge", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sides);
        TStreamHeader header;
        header.Duplex = static_cast<std::uint8_t>(row.recorded);
        StreamBuilder s(header);
        s.page();
        s.fill(Red, Square);
        print(s.finish());
        // One page gives one page setting, whose duplex must equal the recorded 1, 2 or 3.
        ASSERT_EQ(system->jobs.back()->pageSettings.size(), 1u);
        EXPECT_EQ(system->jobs.back()->pageSettings[0].dmDuplex, row.recorded);
    }
}

// A red square copied within the page, a green one flood-filled blue, and raw printer data.
std::string copiesFillsAndData()
{
    StreamBuilder s;
    s.page();
    s.fill(Red, Square);
    // The copy's operands are the destination rectangle, a long, then the source rectangle. Here
    // the red square is copied two inches to the right.
    s.w.WriteByte(scCopyRect);
    s.w.WriteRect({{3, 1}, {4, 2}});
    s.w.WriteLong(0);
    s.w.WriteRect(Square);
    s.fill(Green, {{1, 3}, {2, 4}});
    s.w.WriteByte(scBrushColor);
    s.w.WriteLong(static_cast<std::int32_t>(Blue));
    s.w.WriteByte(scBrushStyle);
    s.w.WriteByte(bsSolid);
    // A flood fill from a point inside the green square, followed by Green and a long 0. The blue
    // solid brush does the filling.
    s.w.WriteByte(scFloodFill);
    s.w.WritePoint({1.5, 3.5});
    s.w.WriteLong(static_cast<std::int32_t>(Green));
    s.w.WriteLong(0);
    // Raw printer data is written first as text, then as a counted stream of 5000 bytes.
    s.w.WriteByte(scPrintData);
    s.w.WriteText("\x1B" "E\xFD$MACR11");
    s.w.WriteByte(scPrintDataStream);
    s.w.WriteLong(5000);
    s.w.WriteBytes(std::string(5000, '\xFF'));
    return s.finish();
}

TEST_F(FilePrintTest, CopiesFillsAndRawDataArePlayed)
{
    // The 5000 raw bytes reach the printer in two pieces, 4096 bytes then 904.
    const std::deque<QImage> pages = print(copiesFillsAndData());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(pages[0], 175, 75), 0xFF0000u) << "the red square copied two inches right";
    EXPECT_EQ(at(pages[0], 75, 175), 0x0000FFu) << "the green square filled blue";
    // The bytes reach the printer as recorded: no macro is expanded in them.
    EXPECT_EQ(system->jobs.back()->passThrough,
              (std::vector<std::string>{"\x1B" "E\xFD$MACR11", std::string(4096, '\xFF'), std::string(904, '\xFF')}));

    // A preview page is a raster target too; it has no printer to send data to.
    const std::size_t jobs = system->jobs.size();
    // The preview draws the same copy and fill, but it starts no print job for the raw data.
    ImagePreview preview;
    preview.show(copiesFillsAndData(), 1);
    EXPECT_EQ(preview.page.pixel(175, 75) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(preview.page.pixel(75, 175) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(system->jobs.size(), jobs);
}

TEST_F(FilePrintTest, ACancelledPrintSubmitsNothing)
{
    // The status window's cancel button, pressed while page 2 is played.
    struct CancelOnPageTwo : TStatusLabel {
        TFilePrinter* player = nullptr;
        void SetCaption(const std::string& caption) override
        {
            // "Printing page 2" is the caption the player sets on reaching page 2 with its default
            // status format.
            if (caption == "Printing page 2")
                player->AbortJob();
        }
    } cancel;
    cancel.player = &player;
    player.StatusLabel = &cancel;
    print(threePages());
    // cancel is local, so the player is detached from it before the checks.
    player.StatusLabel = nullptr;
    ASSERT_EQ(system->jobs.size(), 1u);
    // The job ends with a Cancel event and is never handed over. The player is left aborted and
    // not printing.
    EXPECT_EQ(system->jobs[0]->events.back(), "Cancel");
    EXPECT_FALSE(system->jobs[0]->handedOver);
    EXPECT_TRUE(player.Aborted);
    EXPECT_FALSE(player.Printing);
}

TEST_F(FilePrintTest, AStreamWithoutPagesPrintsNothing)
{
    StreamBuilder s;
    const std::string bytes = s.finish();
    // An empty string from failureOf means no error was reported, and no pages print.
    EXPECT_EQ(failureOf([&] { EXPECT_TRUE(print(bytes).empty()); }), "");
    play(bytes, [](TFilePrinter& p) { EXPECT_EQ(p.GetPageCount(), 0); });
}

TEST_F(FilePrintTest, LinksThatDoNotMoveForwardEndTheWalk)
{
    StreamBuilder s;
    s.page();
    s.fill(Red, Square);
    std::string bytes = s.finish();
    // Three pages announced; the one page links to itself.
    bytes[s.header.PageCountPos] = 3;
    // A page record starts with its code byte and a four-byte back link, so the forward link is
    // the four bytes at offset 5, written low byte first. For example, a record at 300 gets 0x2C,
    // 0x01, 0, 0.
    const std::int32_t firstPage = s.header.EndPos;
    for (int i = 0; i < 4; ++i)
        bytes[firstPage + 5 + i] = static_cast<char>((firstPage >> (8 * i)) & 0xFF);
    // Because the one page links to itself, it is played for each of the three announced pages.
    const std::deque<QImage> pages = print(bytes);
    ASSERT_EQ(pages.size(), 3u);
    for (const QImage& page : pages)
        EXPECT_EQ(at(page, 60, 60), 0xFF0000u);
}

TEST_F(FilePrintTest, DamagedStreamsEndTheJobWithTheirMessage)
{
    StreamBuilder s;
    s.page();
    s.fill(Red, Square);
    // 77 is not a command code, so the page cannot be read past it.
    s.w.WriteByte(77);
    const std::string invalid = s.finish();
    // The bad code ends the job with a Finish event rather than Cancel, yet it marks the player
    // aborted.
    EXPECT_EQ(failureOf([&] { print(invalid); }), "Unexpected code found in report file.");
    EXPECT_TRUE(player.Aborted);
    EXPECT_FALSE(player.Printing);
    EXPECT_EQ(system->jobs.back()->events.back(), "Finish");

    const std::string whole = threePages();
    // Cutting three bytes off the last page makes the input run out in the middle of a page.
    EXPECT_EQ(failureOf([&] { print(whole.substr(0, whole.size() - 3)); }), "Unexpected end of report file.");
    EXPECT_FALSE(player.Printing);
    // The first byte selects the header kind, and X is not one of them.
    EXPECT_EQ(failureOf([&] { print("X" + whole.substr(1)); }), "Unexpected header code found in report file.");
}

TEST_F(FilePrintTest, OlderHeaderKindPlays)
{
    // Version 2009: no version word and no title; its page records carry the page size.
    StreamBuilder s;
    s.page();
    s.fill(Green, Square);
    std::string bytes = s.finish();
    // The first byte Y marks the older header kind, so the version word and title are not read.
    bytes = "Y" + bytes.substr(4); // drops the version word and the empty title
    const std::deque<QImage> pages = print(bytes);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(pages[0], 60, 60), 0x00FF00u);
}

TEST_F(FilePrintTest, TextSitsOnTheBaselineFromItsLeftEdge)
{
    StreamBuilder s;
    s.page();
    // A recorded sample width of 1000 leaves the 0.5-inch height unshrunk.
    s.fontHeight(0.5, 1000);
    // The baseline at 2 inches is row 100, and the left edge at 1 inch is column 50.
    s.text(scPrintLeft, 2, "HHH", 1);
    const std::deque<QImage> pages = print(s.finish());
    ASSERT_EQ(pages.size(), 1u);
    const QRect ink = InkOf(pages[0]);
    const int left = ink.left(), bottom = ink.bottom(), top = ink.top();
    // The baseline at 2 in is row 100: the capitals end on it and rise about 0.36 in above it.
    EXPECT_EQ(bottom, 100);
    EXPECT_NEAR(top, 100 - 18, 2);
    EXPECT_NEAR(left, 50, 3);
    // XPos ends past the text: three capitals of about 0.36 inch each from the 1-inch start, so
    // about 2.08.
    EXPECT_NEAR(player.XPos, 1 + 3 * 0.36, 0.1);
}

TEST_F(FilePrintTest, MacrosExpandToThePlayersValues)
{
    // Each stream has two pages with the text on the second, so the page-number value differs from
    // what page 1 would give.
    const auto pageOf = [&](const std::string& text) {
        StreamBuilder s;
        s.page();
        s.page();
        s.text(scPrintLeft, 2, text, 1);
        return print(s.finish()).at(1);
    };
    player.MacroStrings = {"Recibo"};
    const QImage expanded = pageOf("P\xFD$MACR11 \xFD$MACR15");
    // The expanded page must match the text written out with page 2 and the macro string, and must
    // differ from the page-1 version.
    EXPECT_EQ(expanded, pageOf("P2 Recibo"));
    EXPECT_NE(expanded, pageOf("P1 Recibo"));
}

TEST_F(FilePrintTest, EveryRunStartsWithOutputToBoth)
{
    StreamBuilder s;
    s.page();
    s.fill(Green, Square);
    // Everything after this goes to the preview alone, so the printer gets the green square but
    // not the red one.
    s.w.WriteByte(scPreviewOnly);
    s.fill(Red, {{3, 3}, {4, 4}});
    const std::string bytes = s.finish();
    // The second run on the same player must start again with output to both, not carry over the
    // first run's preview-only state.
    for (int run = 0; run < 2; ++run) {
        const std::deque<QImage> pages = print(bytes);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(at(pages[0], 60, 60), 0x00FF00u);
        EXPECT_EQ(at(pages[0], 160, 160), 0xFFFFFFu);
    }
}

TEST_F(FilePrintTest, OrientationTakesEffectFromTheNextPage)
{
    StreamBuilder s;
    s.page();
    // Recorded on page 1, the landscape change shows only in page 2's settings.
    s.w.WriteByte(scOrientation);
    s.w.WriteByte(poLandScape);
    s.page();
    print(s.finish());
    const auto& settings = system->jobs.back()->pageSettings;
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(settings[1].dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(FilePrintTest, PicturesAndTheirReferencesDrawTheSamePicture)
{
    StreamBuilder s;
    s.page();
    s.w.WriteByte(scStretchDraw);
    // The returned size-field position is what the reference on page 2 names.
    const std::int32_t picture = s.w.WriteGraphic(gkBitmap, bmpBytes(bitmapOf(Qt::blue)));
    s.w.WriteRect(Square);
    s.page();
    s.w.WriteByte(scStretchDraw);
    // The reference carries no picture data, so the player has to find the data at page 1's
    // recorded position.
    s.w.WriteGraphicReference(gkBitmap, picture);
    s.w.WriteRect({{3, 3}, {4, 4}});
    const std::deque<QImage> pages = print(s.finish());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(at(pages[0], 60, 60), 0x0000FFu);
    EXPECT_EQ(at(pages[1], 160, 160), 0x0000FFu);
    // Page 2 draws only in its own rectangle, from 3 to 4 inches.
    EXPECT_EQ(at(pages[1], 60, 60), 0xFFFFFFu);
}

TEST_F(FilePrintTest, FontShrinksOnlyWhenRecordedNarrower)
{
    const auto heightAfter = [&](double sampleWidth) {
        StreamBuilder s;
        s.page();
        s.fontHeight(0.5, sampleWidth);
        print(s.finish());
        // The font state is read after the play, so it reflects the last font height handled.
        return player.FontState.Height;
    };
    // A recorded width of 1000 keeps the height exactly. A width of 4 is narrower, so the height
    // shrinks, here staying above 0.05.
    EXPECT_EQ(heightAfter(1000), 0.5f);
    const double narrower = heightAfter(4);
    EXPECT_LT(narrower, 0.5);
    EXPECT_GT(narrower, 0.05);
}

TEST_F(FilePrintTest, RectanglesKeepThePenInsideByFrameMode)
{
    const auto lastGreenAndBlack = [&](std::uint8_t penStyle) {
        StreamBuilder s;
        s.page();
        s.w.WriteByte(scBrushStyle);
        s.w.WriteByte(bsSolid);
        s.w.WriteByte(scBrushColor);
        s.w.WriteLong(static_cast<std::int32_t>(Green));
        s.w.WriteByte(scPenWidth);
        // A pen width of 3 / 50 inch is three pixels at 50 dpi.
        s.w.WriteSingle(3.0 / Dpi);
        s.w.WriteByte(scPenStyle);
        s.w.WriteByte(penStyle);
        s.w.WriteByte(scRectangle);
        // The rectangle runs from 1 to 3 inches: pixels 50 through 150 along row 100.
        s.w.WritePoint({1, 1});
        s.w.WritePoint({3, 3});
        const QImage page = print(s.finish()).at(0);
        // Scans row 100, through the middle of the box, for the first and last non-white pixels,
        // whether pen or fill.
        int firstPainted = -1, lastPainted = -1;
        for (int x = 0; x < page.width(); ++x)
            if (at(page, x, 100) != 0xFFFFFFu) {
                lastPainted = x;
                if (firstPainted < 0)
                    firstPainted = x;
            }
        return std::pair{firstPainted, lastPainted};
    };
    // Drawn from (X1 + 1, Y1 + 1) to (X2, Y2), the 3-pixel pen centred on that outline covers
    // exactly the recorded box; without a pen the fill covers it too.
    const auto framed = lastGreenAndBlack(psSolid);
    EXPECT_EQ(framed.first, 50);
    EXPECT_EQ(framed.second, 150);
    const auto clear = lastGreenAndBlack(psClear);
    EXPECT_EQ(clear.first, 50);
    EXPECT_EQ(clear.second, 150);
}

TEST_F(FilePrintTest, BlockTextSpreadsItsLettersToBothEnds)
{
    StreamBuilder s;
    s.page();
    s.fontHeight(0.5, 1000);
    // The block's operands are baseline y, the text, left x, then the width. Here they span 1 to 5
    // inches, pixels 50 to 250.
    s.w.WriteByte(scPrintBlock);
    s.w.WriteSingle(2);
    s.w.WriteText("ab");
    s.w.WriteSingle(1);
    s.w.WriteSingle(4);
    const QImage page = print(s.finish()).at(0);
    std::vector<int> inked;
    // Records each column that has a dark pixel between rows 60 and 100, the letters' band above
    // the 2-inch baseline.
    for (int x = 0; x < page.width(); ++x)
        for (int y = 60; y <= 100; ++y)
            if (qGray(page.pixel(x, y)) < 128) {
                inked.push_back(x);
                break;
            }
    ASSERT_FALSE(inked.empty());
    EXPECT_NEAR(inked.front(), 50, 3);
    EXPECT_NEAR(inked.back(), 250, 3);
    // Nothing in the middle of the gap.
    EXPECT_TRUE(std::none_of(inked.begin(), inked.end(), [](int x) { return x > 100 && x < 200; }));
}

TEST_F(FilePrintTest, BitmapModeCombinesWithThePage)
{
    StreamBuilder s;
    s.page();
    // The red square spans 1 to 3 inches and the yellow picture 2 to 4, so they overlap from pixel
    // 100 to 150.
    s.fill(Red, {{1, 1}, {3, 3}});
    s.w.WriteByte(scBitmapMode);
    // Mode 1 combines the picture with what is already on the page. As the colour checks show, the
    // overlap keeps only the red that both colours share.
    s.w.WriteByte(1);
    s.w.WriteByte(scPrintBitmapRect);
    s.w.WriteGraphic(gkBitmap, bmpBytes(bitmapOf(QColor(255, 255, 0))));
    s.w.WritePoint({2, 2});
    s.w.WritePoint({4, 4});
    const QImage page = print(s.finish()).at(0);
    EXPECT_EQ(at(page, 125, 125), 0xFF0000u); // red AND yellow
    EXPECT_EQ(at(page, 175, 175), 0xFFFF00u); // white AND yellow
    EXPECT_EQ(at(page, 75, 75), 0xFF0000u);
}

TEST_F(FilePrintTest, InputThatCannotBeOpenedIsReported)
{
    player.StreamMode = smUser;
    // smUser with no Stream fails with this message, and no job is started.
    EXPECT_EQ(failureOf([&] { player.PrintRange(0, 0, 0); }), "StreamMode is smUser but Stream is nil");

    testsupport::ModalAnswerer answerer;
    // A missing file is reported in a modal message, which the answerer dismisses.
    answerer.click("FormMensagem", "btn_OK");
    player.StreamMode = smFile;
    player.FileName = "/nonexistent/report.rpt";
    player.PrintRange(0, 0, 0);
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts()[0].contains("Error initializing input stream \"/nonexistent/report.rpt\""));
    EXPECT_TRUE(system->jobs.empty());
    EXPECT_FALSE(player.Printing);

    // The failed opening does not stick: the next run reads the file once it is there.
    testsupport::TestFolder folder;
    // The same player then prints from the file once it exists.
    player.FileName = folder.write("report.rpt", threePages()).string();
    player.PrintRange(0, 0, 0);
    EXPECT_EQ(system->jobs.back()->pages.size(), 3u);
}

TEST_F(FilePrintTest, PreviewAndPrinterEachDrawTheirOwnSelection)
{
    StreamBuilder s;
    s.page();
    s.fill(Green, Square);
    // The red square comes after the printer-only code, and the blue one after the preview-only
    // code. The green one comes before both, so it goes to both outputs.
    s.w.WriteByte(scPrinterOnly);
    s.fill(Red, {{3, 3}, {4, 4}});
    s.w.WriteByte(scPreviewOnly);
    s.fill(Blue, {{5, 5}, {6, 6}});
    const std::string bytes = s.finish();

    ImagePreview preview;
    // ImagePreview plays as the preview output kind, so it draws the green and blue squares but
    // skips the red.
    preview.show(bytes, 1);
    EXPECT_EQ(at(preview.page, 75, 75), 0x00FF00u);
    EXPECT_EQ(at(preview.page, 175, 175), 0xFFFFFFu);
    EXPECT_EQ(at(preview.page, 275, 275), 0x0000FFu);

    const QImage printed = print(bytes).at(0);
    EXPECT_EQ(at(printed, 75, 75), 0x00FF00u);
    EXPECT_EQ(at(printed, 175, 175), 0xFF0000u);
    EXPECT_EQ(at(printed, 275, 275), 0xFFFFFFu);
}

TEST_F(FilePrintTest, PreviewOfAStreamWithoutPagesIsEmpty)
{
    StreamBuilder s;
    ImagePreview preview;
    // A stream without pages leaves the preview image untouched and white.
    preview.show(s.finish(), 1);
    QImage white(preview.page.size(), preview.page.format());
    white.fill(Qt::white);
    EXPECT_EQ(preview.page, white);
    EXPECT_EQ(preview.GetPageCount(), 0);
}

TEST_F(FilePrintTest, PreviewPlaysAPageAloneAndBeyondTheEndLandsOnTheLast)
{
    ImagePreview second;
    second.show(threePages(), 2);
    EXPECT_EQ(at(second.page, 75, 75), 0x00FF00u);
    ImagePreview beyond;
    // Page 9 is past the three pages, so the preview plays page 3 and sets CurrentPage to it.
    beyond.show(threePages(), 9);
    EXPECT_EQ(at(beyond.page, 75, 75), 0x0000FFu);
    EXPECT_EQ(beyond.CurrentPage, 3);
}

TEST_F(FilePrintTest, RotatedTextRunsUpFromItsAnchor)
{
    StreamBuilder s;
    s.page();
    s.fontHeight(0.5, 1000);
    s.w.WriteByte(scFontRotation);
    // The rotation operand is a word; with 90 the text runs up the page.
    s.w.WriteWord(90);
    // Anchored at 1 inch across and 4 down: column 50, row 200.
    s.text(scPrintLeft, 4, "HHH", 1);
    const QImage page = print(s.finish()).at(0);
    const QRect ink = InkOf(page);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.bottom(), 201);
    EXPECT_LE(ink.right(), 52);
    // The ink ends at the anchor's row and column and is much taller than it is wide, so the text
    // runs upward.
    EXPECT_GT(ink.height(), 2 * ink.width());
}

TEST_F(FilePrintTest, TextRectClipsItsText)
{
    StreamBuilder s;
    s.page();
    s.fontHeight(0.5, 1000);
    s.w.WriteByte(scTextRect);
    // The clip rectangle ends at 1.5 inches, column 75, and the text starts at 1 inch, column 50.
    s.w.WriteRect({{1, 1}, {1.5, 3}});
    s.w.WritePoint({1, 2});
    s.w.WriteText("HHHHHH");
    const QImage page = print(s.finish()).at(0);
    const int right = InkOf(page).right();
    EXPECT_GE(right, 60);
    // Unclipped, the six capitals would pass column 75. The ink must stop before it, yet reach at
    // least column 60.
    EXPECT_LE(right, 74);
}

TEST_F(FilePrintTest, RecordedPrinterSettingsApplyUnlessKept)
{
    StreamBuilder s;
    s.page();
    std::string bytes = s.finish();
    // Copies sit right after bin, collate and duplex, 36 bytes behind the page count.
    bytes[s.header.PageCountPos + 35] = 2;
    print(bytes);
    EXPECT_EQ(system->jobs.back()->pageSettings.at(0).dmCopies, 2);

    player.KeepPrinterSetup = true;
    // With the setup kept, the player's own copy count wins over the recorded 2.
    player.SetCopies(1);
    print(bytes);
    EXPECT_EQ(system->jobs.back()->pageSettings.at(0).dmCopies, 1);
}

TEST_F(FilePrintTest, OpaqueTextFillsItsBoxWithTheBackgroundColour)
{
    StreamBuilder s;
    s.page();
    s.fontHeight(0.5, 1000);
    s.w.WriteByte(scSetBKColor);
    s.w.WriteLong(static_cast<std::int32_t>(Blue));
    s.w.WriteByte(scTextBKMode);
    // Opaque mode fills the box behind the text with the blue background. The second line, drawn
    // in transparent mode, gets no blue.
    s.w.WriteByte(bkOpaque);
    s.text(scPrintLeft, 2, "i i", 1);
    s.w.WriteByte(scTextBKMode);
    s.w.WriteByte(bkTransparent);
    s.text(scPrintLeft, 4, "i i", 1);
    const QImage page = print(s.finish()).at(0);
    // Counts blue pixels in an 80-column band across the given rows.
    const auto blueIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 40; x < 120; ++x)
                count += at(page, x, y) == 0x0000FFu;
        return count;
    };
    // The rows just above the first baseline, at row 100, hold well over 100 blue pixels. The
    // transparent line's rows hold none.
    EXPECT_GT(blueIn(80, 100), 100);
    EXPECT_EQ(blueIn(180, 200), 0);
}
