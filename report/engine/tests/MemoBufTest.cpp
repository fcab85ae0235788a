// Tests of the memo buffer: wrapping against Liberation Sans advances, paragraphs, format blocks, editing, search and printing.
#include "report/engine/MemoBuf.h"
#include "report/device/PrintDevice.h"
#include "report/engine/ReportFormat.h"

#include "report/tests/FakePrinterBackend.h"
#include "report/tests/RecordingReport.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace report;
using report::testing::FakePrintSystem;
using report::testing::FakePrinterBackend;
using report::testing::TRecordingReport;

namespace {

// Liberation Sans advances in design units (2048 per em); a run's width is their sum at 48 pixels,
// rounded once.
const std::map<char, int> Regular = {{' ', 569}, {'a', 1139}, {'c', 1024}, {'e', 1139}, {'l', 455},
                                     {'o', 1139}, {'H', 1479}, {'W', 1933}};
// Only the characters the tests measure in bold are listed; at() throws for any other, so a
// missing entry fails the test instead of counting as zero.
const std::map<char, int> Bold = {{' ', 569}, {'c', 1139}, {'e', 1139}, {'l', 569}, {'o', 1251}, {'H', 1479}};

// Sums design units first and rounds once: "Hello" is 1479+1139+455+455+1139 = 4667 units,
// 4667*48/2048 = 109.38, so 109 pixels; " cell" adds 3642 units, giving 8309, 194.74, so 195.
int pixels(const std::map<char, int>& advances, const std::string& text)
{
    int units = 0;
    for (char c : text)
        units += advances.at(c);
    return static_cast<int>(RoundHalfEven(units * 48 / 2048.0));
}

using Lines = std::vector<std::pair<std::string, bool>>;

// Notes, at each paragraph end, how many runs were printed before it.
class TParagraphReport : public TRecordingReport {
protected:
    // Runs are recorded before the paragraph ends, so the count tells which printed run closed
    // each paragraph.
    void EndOfLine() override { events.push_back(std::to_string(runs.size())); }
};

// A 96-pixels-per-inch printer with Arial 36 (48 pixels); the memo starts one inch in.
class MemoBufTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At 96 dots per inch a 36-point font is 36*96/72 = 48 pixels, the size the advance tables
        // are scaled to.
        system->add("Laser", "HPPCL", {"LPT1:"}).dpi = 96;
        ResetReportDevice(std::make_unique<FakePrinterBackend>(system));
        report = TBaseReport::Create<TParagraphReport>();
        report->Start();
        report->SetFont("Arial", 36);
        memo.BaseReport = report.get();
        // A wide default, so lines only wrap in tests that narrow it.
        setWidth(1000);
    }
    void TearDown() override
    {
        // Finish only while a job is still running.
        if (report->Printing)
            report->Finish();
    }

    // The line width in pixels: both edges are rounded to pixels and the right one counts.
    void setWidth(int width)
    {
        memo.PrintStart = 1;
        // Width 195 puts the edges at pixels 96 and 290; counting both gives 195, and 194/96 inch
        // is the span the justification test uses.
        memo.PrintEnd = 1 + (width - 1) / 96.0;
    }
    Lines lines()
    {
        Lines result;
        // GetLine advances the position, so this consumes the memo; reading it again needs
        // ResetPos or SetText.
        while (memo.GetPos() < memo.GetSize()) {
            bool ended = false;
            std::string line;
            memo.GetLine(ended, line);
            result.emplace_back(line, ended);
        }
        return result;
    }
    std::vector<std::string> printed() const
    {
        std::vector<std::string> texts;
        for (const auto& run : report->runs)
            texts.push_back(run.text);
        return texts;
    }

    std::shared_ptr<FakePrintSystem> system = std::make_shared<FakePrintSystem>();
    std::unique_ptr<TRecordingReport> report;
    TMemoBuf memo;
};

} // namespace

TEST_F(MemoBufTest, HandWorkedWidthsAreTheReportsOwn)
{
    // Measured with the report's canvas font selected, then restored, so both sides of each check
    // use Arial at 48 pixels.
    report->SelectCanvasFont();
    for (const std::string text : {"Hello", "Hello cell", "cell Wall", "Wall aloe", "aloe"})
        EXPECT_EQ(TextWidthWithTabs(*report, text, 0), pixels(Regular, text)) << text;
    report->RestoreCanvasFont();
    // The leading block makes the measurement use the bold advances.
    EXPECT_EQ(FormattedTextWidth(*report, "\x01" "B1\x04Hello cell"), pixels(Bold, "Hello cell"));
}

TEST_F(MemoBufTest, WrapsAfterTheLastWordThatFits)
{
    // Hello 109, Hello cell 195, cell Wall 179, Wall aloe 197, aloe 91 pixels.
    ASSERT_EQ(pixels(Regular, "Hello cell"), 195);
    ASSERT_EQ(pixels(Regular, "Wall aloe"), 197);
    // 194 misses "Hello cell" (195) but fits "cell Wall" (179); 195 and 196 fit "Hello cell" but
    // not "Wall aloe" (197); 197 fits both pairs.
    const struct {
        int width;
        Lines expected;
    } rows[] = {
        {194, {{"Hello", false}, {"cell Wall", false}, {"aloe", true}}},
        {195, {{"Hello cell", false}, {"Wall", false}, {"aloe", true}}},
        {196, {{"Hello cell", false}, {"Wall", false}, {"aloe", true}}},
        {197, {{"Hello cell", false}, {"Wall aloe", true}}},
    };
    for (const auto& row : rows) {
        memo.SetText("Hello cell Wall aloe");
        setWidth(row.width);
        // MemoLinesLeft counts the lines to come without moving the position, as the next check
        // shows.
        EXPECT_EQ(memo.MemoLinesLeft(), static_cast<int>(row.expected.size())) << row.width;
        EXPECT_EQ(memo.GetPos(), 0);
        EXPECT_EQ(lines(), row.expected) << row.width;
    }
}

TEST_F(MemoBufTest, EveryLineEndKindEndsAParagraph)
{
    memo.SetText("Hello\r\ncell\rWall\naloe");
    // CR LF, a lone CR and a lone LF each end a paragraph; two CR LF pairs in a row give an empty
    // paragraph.
    EXPECT_EQ(lines(), (Lines{{"Hello", true}, {"cell", true}, {"Wall", true}, {"aloe", true}}));
    memo.SetText("a\r\n\r\nc");
    EXPECT_EQ(lines(), (Lines{{"a", true}, {"", true}, {"c", true}}));
    // A line that is full, or too full for the blanks that end the text, ends the text itself.
    setWidth(195);
    // The trailing line end does not add an empty line after a line that exactly fills the width.
    memo.SetText("Hello cell\r\n");
    EXPECT_EQ(lines(), (Lines{{"Hello cell", true}}));
    memo.SetText("Hello cell   ");
    EXPECT_EQ(lines(), (Lines{{"Hello cell", true}}));
    // "Hello" is 109 pixels and "Hello " 123, so the trailing blanks do not fit 115, yet they
    // still yield just one line.
    setWidth(115);
    memo.SetText("Hello   ");
    EXPECT_EQ(lines(), (Lines{{"Hello", true}}));
}

TEST_F(MemoBufTest, WrappedLinesDropLeadingBlanksUnlessKept)
{
    // "  Hello" is 136 pixels; with the blanks before "cell" the first line is too wide.
    setWidth(150);
    // "  Hello" is 5805 units, 136 pixels, within 150; the four blanks and "cell" overflow, so the
    // line breaks there.
    memo.SetText("  Hello    cell\r\n  aloe");
    EXPECT_EQ(lines(), (Lines{{"  Hello", false}, {"cell", true}, {"  aloe", true}}));
    // KeepSpaces keeps the blanks at the start of a wrapped line; the paragraph's own leading
    // blanks stay either way.
    memo.KeepSpaces = true;
    memo.ResetPos();
    EXPECT_EQ(lines(), (Lines{{"  Hello", false}, {"    cell", true}, {"  aloe", true}}));
}

TEST_F(MemoBufTest, AWordWiderThanTheLineIsCutBetweenCharacters)
{
    // W is 45.3 pixels: two make 91, three 136.
    setWidth(100);
    // At 100 pixels the five W's split 2, 2, 1, and "cell" goes to a line of its own.
    memo.SetText("WWWWW cell");
    EXPECT_EQ(lines(), (Lines{{"WW", false}, {"WW", false}, {"W", false}, {"cell", true}}));
    // A line too narrow for one character still takes one, a whole character.
    setWidth(10);
    // At 10 pixels every line takes exactly one character, and the two-byte characters are never
    // split between their bytes.
    memo.SetText("WW\xC3\x80\xC3\x80");
    EXPECT_EQ(lines(), (Lines{{"W", false}, {"W", false}, {"\xC3\x80", false}, {"\xC3\x80", true}}));
}

TEST_F(MemoBufTest, FormatBlocksAreKeptApartByPosition)
{
    const struct {
        std::string text;
        std::string stripped;
        std::vector<std::pair<int, std::string>> items;
    } rows[] = {
        {"\x01" "B1\x04Hello \x01" "B0\x04" "cell", "Hello cell", {{0, "\x01" "B1\x04"}, {6, "\x01" "B0\x04"}}},
        {"\x01" "B1\x04\x01" "I1\x04x", "x", {{0, "\x01" "B1\x02I1\x04"}}},
        {"\x01" "B1\x04", "", {{0, "\x01" "B1\x04"}}},
        {"x\x01" "Z12", "x", {{1, "\x01" "Z12"}}},
    };
    for (const auto& row : rows) {
        memo.SetText(row.text);
        EXPECT_EQ(memo.GetText(), row.stripped);
        std::vector<std::pair<int, std::string>> items;
        for (const TFormatItem& item : memo.GetItems())
            items.emplace_back(item.Position, item.Data);
        EXPECT_EQ(items, row.items) << row.stripped;
    }
    // With ProcessCodes off the block bytes stay in the text and no items are made.
    memo.ProcessCodes = false;
    memo.SetText(rows[0].text);
    EXPECT_EQ(memo.GetText(), rows[0].text);
    EXPECT_FALSE(memo.HasItems());
}

TEST_F(MemoBufTest, LinesAreMeasuredInTheirFormatAndCarryIt)
{
    // Regular "Hello cell" (195) fits 200 pixels, bold (211) does not.
    ASSERT_EQ(pixels(Bold, "Hello cell"), 211);
    setWidth(200);
    // Bold "Hello cell" is 211 pixels, wider than 200, so "cell" wraps; the continuation line
    // opens with blocks restating the format, so it prints bold on its own.
    memo.SetText("\x01" "B1\x04Hello cell");
    EXPECT_EQ(lines(), (Lines{{"\x01" "B1\x04Hello", false}, {"\x01R\x02" "B1\x04\x01" "B1\x04" "cell", true}}));
    // "Hello " 123 regular and "cell" 80 bold; the block after "cell" opens the next line.
    setWidth(210);
    // "Hello " is 5236 units, 123 pixels, and bold "cell" 3416 units, 80, total 203 within 210; "
    // aloe" does not fit.
    memo.SetText("Hello \x01" "B1\x04" "cell\x01" "B0\x04 aloe");
    EXPECT_EQ(lines(), (Lines{{"Hello \x01" "B1\x04" "cell", false}, {"\x01R\x04\x01" "B0\x04" "aloe", true}}));
}

TEST_F(MemoBufTest, EditingKeepsTheFormatAfterTheChange)
{
    memo.SetText("\x01" "B1\x04Hello\x01" "B0\x04 cell");
    // Deleting 4 bytes at 3 turns "Hello cell" into "Helell"; the block that stood at 5, inside
    // the deleted range, moves to 3.
    memo.DeleteText(3, 4); // "lo c"
    EXPECT_EQ(memo.GetText(), "Helell");
    ASSERT_EQ(memo.GetItems().size(), 2u);
    EXPECT_EQ(memo.GetItems()[1].Position, 3);
    EXPECT_EQ(memo.GetItems()[1].Data, "\x01R\x04");

    memo.SetText("abc");
    // SetText sizes the buffer to the text; the first insertion grows it to 256.
    EXPECT_EQ(memo.GetCapacity(), 3);
    memo.InsertText(1, "xy");
    EXPECT_EQ(memo.GetText(), "axybc");
    EXPECT_EQ(memo.GetCapacity(), 256);
    // A position and a count past the end are accepted; deleting from 0 with a count past the end
    // empties the text.
    memo.InsertText(99, "!");
    memo.DeleteText(0, 99);
    EXPECT_EQ(memo.GetText(), "");
}

TEST_F(MemoBufTest, SearchFindsEachMatchInTurn)
{
    memo.SetText("Hello cell CELL a\xC3\xA7\xC3\xA3o");
    memo.SetPos(3);
    // An empty pattern finds nothing; a failed search leaves the position at 3.
    EXPECT_FALSE(memo.Search("", true));
    EXPECT_FALSE(memo.Search("CELL!", false));
    EXPECT_EQ(memo.GetPos(), 3);
    ASSERT_TRUE(memo.Search("cell", true));
    // Offsets are in bytes: "Hello " is six bytes, so the first "cell" starts at 6.
    EXPECT_EQ(memo.GetPos(), 6);
    // The earlier search was case-sensitive, so FindNext does not take "CELL".
    EXPECT_FALSE(memo.FindNext());
    ASSERT_TRUE(memo.Search("Cell", false));
    // The case-insensitive search finds "cell" at 6 again, and FindNext then moves on to "CELL" at
    // 11.
    EXPECT_TRUE(memo.FindNext());
    EXPECT_EQ(memo.GetPos(), 11);
    // Case folding also matches the two-byte characters, so "ação" at byte 16 is found.
    EXPECT_TRUE(memo.Search("A\xC3\x87\xC3\x83O", false));
    EXPECT_EQ(memo.GetPos(), 16);
}

TEST_F(MemoBufTest, ReplaceAllReplacesEveryOccurrenceOnce)
{
    memo.SetText("d%cteNome% e %CTENOME%.");
    // Position 30 lies past the 23-byte text; the assertions show the position kept, cut back to
    // 23, and cut back again only when the text shrinks below it.
    memo.SetPos(30);
    // Case-insensitive, so "%CTENOME%" is replaced too.
    memo.ReplaceAll("%cteNome%", "a Ag\xC3\xAAncia", false);
    EXPECT_EQ(memo.GetText(), "da Ag\xC3\xAAncia e a Ag\xC3\xAAncia.");
    EXPECT_EQ(memo.GetPos(), 23);
    memo.ReplaceAll("Ag\xC3\xAAncia", "X", true);
    EXPECT_EQ(memo.GetText(), "da X e a X.");
    EXPECT_EQ(memo.GetPos(), memo.GetSize());

    memo.SetText("aXa");
    memo.SetPos(1);
    // The inserted "aa" is not searched again, so each original "a" is doubled once and the loop
    // ends.
    memo.ReplaceAll("a", "aa", true);
    EXPECT_EQ(memo.GetText(), "aaXaa");
    // No match leaves the position where it was.
    memo.ReplaceAll("q", "r", true);
    EXPECT_EQ(memo.GetPos(), 1);

    // The replacement takes the format of the text it replaces.
    memo.SetText("\x01" "B1\x04x\x01" "B0\x04 %n%");
    memo.ReplaceAll("%n%", "Ana", true);
    EXPECT_EQ(memo.GetText(), "x Ana");
    // The text before the replacement keeps its bold block; the replacement and the text after it
    // take the block that stood where "%n%" began.
    EXPECT_EQ(memo.CodesAt(0), "\x01R\x02" "B1\x04");
    EXPECT_EQ(memo.CodesAt(2), "\x01R\x04");
    EXPECT_EQ(memo.CodesAt(4), "\x01R\x04");
}

TEST_F(MemoBufTest, LoadsFromStreamsAndRichText)
{
    std::istringstream stream("skip Hello cell");
    stream.ignore(5);
    // Reads exactly 5 bytes from where the stream stands; a count of 0 reads the rest.
    memo.LoadFromStream(stream, 5);
    EXPECT_EQ(memo.GetText(), "Hello");
    memo.LoadFromStream(stream, 0);
    EXPECT_EQ(memo.GetText(), " cell");

    const std::string rich = "{\\rtf1 {\\b Hi} a\\'e7\\'e3o}";
    memo.LoadAsRTF = true;
    // LoadAsRTF applies to this one load and is then cleared.
    memo.SetText(rich);
    EXPECT_FALSE(memo.LoadAsRTF);
    // The converted text holds no format codes of its own: its formatted length is its plain byte
    // count, and the formatting lives in the items.
    EXPECT_EQ(FormattedTextLength(memo.GetText()), memo.GetText().size());
    EXPECT_NE(memo.GetText().find("Hi"), std::string::npos);
    // The RTF hex escapes come out as these UTF-8 bytes.
    EXPECT_NE(memo.GetText().find("a\xC3\xA7\xC3\xA3o"), std::string::npos);
    EXPECT_TRUE(memo.HasItems());
}

TEST_F(MemoBufTest, PrintsJustifiedLinesBetweenTheEdges)
{
    setWidth(195);
    // The span between the edges, 194 pixels in inches, against which centred and right-aligned
    // lines are placed.
    const double width = 194 / 96.0;
    const struct {
        std::uint8_t justify;
        std::string how; // per line
        double x;
    } rows[] = {
        {pjLeft, "LLL", 1},
        {pjCenter, "CCC", 1 + width / 2},
        {pjRight, "RRR", 1 + width},
        {pjBlock, "BBL", 1}, // the paragraph's last line is not stretched
    };
    for (const auto& row : rows) {
        report->runs.clear();
        memo.SetText("Hello cell Wall aloe");
        memo.Justify = row.justify;
        const double top = report->YPos;
        memo.PrintLines(0, false);
        ASSERT_EQ(printed(), (std::vector<std::string>{"Hello cell", "Wall", "aloe"}));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(report->runs[i].how, row.how[i]);
            EXPECT_NEAR(report->runs[i].x, row.x, 1e-9);
            // Each line is 1/6 inch below the last at the report's default six lines per inch.
            EXPECT_NEAR(report->runs[i].y, top + i / 6.0, 1e-9);
        }
        EXPECT_NEAR(report->YPos, top + 3 / 6.0, 1e-9);
    }
}

TEST_F(MemoBufTest, PrintsACountOfLinesAndGoesOnFromThere)
{
    setWidth(195);
    memo.SetText("Hello cell Wall aloe");
    // A count of 2 prints two lines and leaves the position after them, so the next call goes on
    // with "aloe".
    memo.PrintLines(2, false);
    EXPECT_EQ(printed(), (std::vector<std::string>{"Hello cell", "Wall"}));
    EXPECT_EQ(memo.MemoLinesLeft(), 1);
    memo.PrintLines(0, false);
    EXPECT_EQ(printed().back(), "aloe");

    // Nothing is left, yet the line is still ended unless asked not to.
    report->runs.clear();
    double y = report->YPos;
    memo.SetText("");
    // An empty memo prints nothing but still moves down one line.
    memo.PrintLines(0, false);
    EXPECT_TRUE(report->runs.empty());
    EXPECT_NEAR(report->YPos, y + 1 / 6.0, 1e-9);
    y = report->YPos;
    memo.NoFinalLineBreak = true;
    memo.PrintLines(0, false);
    // With NoFinalLineBreak set, neither count moves the report down.
    memo.PrintLines(-1, false);
    EXPECT_NEAR(report->YPos, y, 1e-9);
}

TEST_F(MemoBufTest, PrintsTheTabPrefixBeforeEachLine)
{
    report->SetTab(0.5, pjLeft, 0, 0, 0, 0);
    report->SetTab(-32768, pjLeft, 0, 0, 0, 0);
    memo.SetText("Hello");
    memo.NoFinalLineBreak = true;
    // The tab flag makes the text go out through the tab stops set above; after the one-line memo
    // the report stands on tab 1.
    memo.PrintLines(0, true);
    EXPECT_EQ(printed().back(), "Hello");
    EXPECT_EQ(report->CurrentTab, 1);
}

TEST_F(MemoBufTest, AHeightLimitLeavesTheLineThatDoesNotFit)
{
    // A wrapped line's blocks start from Arial 10 (13 pixels); each line takes its height times
    // 1.2, and two and a half lines' worth leaves room for two.
    const double line = 13 / 96.0 * 1.2;
    report->SetFont("Arial", 10);
    report->LineHeightMethod = lhmFont;
    // The block starts every line in the block's font at Arial 10, so each line's height comes
    // from that font.
    memo.SetText("\x01" "B1\x04Hello\r\ncell\r\nWall");
    memo.HeightLeft = 2.5 * line;
    // Two lines fit; the third line's height is still taken off, leaving 2.5 - 3 = -0.5 lines, and
    // the line itself stays unprinted.
    memo.PrintLines(0, false);
    EXPECT_EQ(printed(), (std::vector<std::string>{"\x01" "B1\x04Hello", "\x01R\x02" "B1\x04\x01" "B1\x04" "cell"}));
    EXPECT_NEAR(memo.HeightLeft, -0.5 * line, 1e-9);
    EXPECT_EQ(memo.MemoLinesLeft(), 1);
    memo.HeightLeft = 0;
    // With HeightLeft at zero the rest prints without a limit, its line starting with the restated
    // format.
    memo.PrintLines(0, false);
    EXPECT_EQ(printed().back(), "\x01R\x02" "B1\x04\x01" "B1\x04" "Wall");
}

TEST_F(MemoBufTest, AHeightLimitCountsEveryPlainLine)
{
    // Without format blocks each line takes the report's line height: 1/6 inch at six lines per
    // inch, 36 points / 60 by the font; two and a half lines' worth leaves room for two.
    const struct {
        TLineHeightMethod method;
        double line;
    } rows[] = {{lhmLinesPerInch, 1 / 6.0}, {lhmFont, 36 / 60.0}};
    for (const auto& row : rows) {
        report->runs.clear();
        report->LineHeightMethod = row.method;
        memo.SetText("Hello\r\ncell\r\nWall");
        // As with format blocks, the third line is charged and left: 2.5 - 3 = -0.5.
        memo.HeightLeft = 2.5 * row.line;
        memo.PrintLines(0, false);
        EXPECT_EQ(printed(), (std::vector<std::string>{"Hello", "cell"})) << row.method;
        EXPECT_NEAR(memo.HeightLeft, -0.5 * row.line, 1e-9) << row.method;
        EXPECT_EQ(memo.MemoLinesLeft(), 1) << row.method;
    }
}

TEST_F(MemoBufTest, PrintsOnAcrossAPageEnd)
{
    // Three lines of 1/6 inch fit above the section's bottom.
    report->OnEndOfSection = [this](TReportComponent&) { report->NewPage(); };
    report->SetMarginTop(0.5);
    // The bottom margin leaves 3.5/6 inch below the top margin, room for three lines of 1/6 inch
    // but not four.
    report->SetMarginBottom(report->GetPageHeight() - 0.5 - 3.5 / 6);
    report->NewPage();
    memo.SetText("a\r\nc\r\ne\r\nl\r\no\r\nH\r\nW");
    memo.PrintLines(0, false);
    ASSERT_EQ(printed(), (std::vector<std::string>{"a", "c", "e", "l", "o", "H", "W"}));
    const auto& runs = report->runs;
    const int first = runs[0].page;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Runs 0-2 go on the first page, 3-5 on the next and 6 on the third, each at the same
        // height as its counterpart on the first page.
        EXPECT_EQ(runs[i].page, first + static_cast<int>(i / 3)) << i;
        EXPECT_NEAR(runs[i].y, runs[i % 3].y, 1e-9) << i;
    }
}

TEST_F(MemoBufTest, RefusesToPrintWithoutAReportOrAWidth)
{
    TMemoBuf lone;
    lone.SetText("x");
    try {
        // A memo with no BaseReport throws before printing anything.
        lone.PrintLines(0, false);
        FAIL();
    } catch (const EVeveviVevidev& e) {
        EXPECT_STREQ(e.what(), "TMemoBuf.BaseReport not assigned.");
    }
    // Counting lines needs the report too, to measure the text.
    EXPECT_THROW(lone.MemoLinesLeft(), EVeveviVevidev);
    memo.SetText("x");
    // Equal edges give no width, so printing is refused.
    memo.PrintEnd = memo.PrintStart;
    try {
        memo.PrintLines(0, false);
        FAIL();
    } catch (const EVeveviVevidev& e) {
        EXPECT_STREQ(e.what(), "TMemoBuf.PrintEnd must be greater than TMemoBuf.PrintStart");
    }
}

TEST_F(MemoBufTest, ALineEndsAsAParagraphWhenItsOwnTextEndedOne)
{
    // "Hello cell" fills the line exactly; its paragraph end is not left for an empty line.
    setWidth(195);
    memo.SetText("Hello cell\r\nWall aloe");
    // "Hello cell" fills 195 pixels exactly and ends its paragraph after the first run; "Wall
    // aloe" wraps and ends after the third.
    memo.PrintLines(0, false);
    ASSERT_EQ(printed(), (std::vector<std::string>{"Hello cell", "Wall", "aloe"}));
    EXPECT_EQ(report->events, (std::vector<std::string>{"1", "3"}));

    report->runs.clear();
    report->events.clear();
    memo.ResetPos();
    // With ParagraphPerLine each printed line ends a paragraph, so the counts run 1, 2, 3.
    memo.ParagraphPerLine = true;
    memo.PrintLines(0, false);
    EXPECT_EQ(report->events, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(MemoBufTest, TheReceiptParagraphWrapsWithinItsWidth)
{
    report->SetFont("Arial", 10);
    memo.SetText("           O sistema registra que, em %cteDataTransmissao% \xC3\xA0s %cteHoraTransmissao%, "
                 "o formul\xC3\xA1rio foi recebido e reconhecido n%cteNomeInstituicao%.");
    // Case-insensitive, so the upper-case key matches the lower-case one in the text.
    memo.ReplaceAll("%CTEDATATRANSMISSAO%", "12/12/2026", false);
    memo.ReplaceAll("%cteHoraTransmissao%", "15:04:05", false);
    memo.ReplaceAll("%cteNomeInstituicao%", "a Ag\xC3\xAAncia Tirn", false);
    const std::string text = memo.GetText();
    EXPECT_EQ(text.find('%'), std::string::npos);
    setWidth(300);
    // PrintMemo assigns its report to the memo before printing, as the next check shows.
    memo.BaseReport = nullptr;
    report->PrintMemo(memo, 0, false);
    EXPECT_EQ(memo.BaseReport, report.get());
    ASSERT_GT(report->runs.size(), 2u);
    std::string joined;
    for (const auto& run : report->runs) {
        // TextWidth is in inches; times 96 it gives pixels, and no run may pass the 300-pixel
        // width.
        EXPECT_LE(RoundHalfEven(report->TextWidth(run.text) * 96), 300) << run.text;
        joined += (joined.empty() ? "" : " ") + run.text;
    }
    // Each break here falls on a single blank that the wrap drops, so joining the runs with one
    // blank rebuilds the text.
    EXPECT_EQ(joined, text);
    // The first line keeps the paragraph's eleven leading blanks.
    EXPECT_EQ(report->runs[0].text.rfind("           O ", 0), 0u);
}

TEST_F(MemoBufTest, ADamagedBlockLeavesTheMemoWhereItWas)
{
    memo.SetText("Hello \x01Zbig\x04" "cell");
    // The block is malformed, so counting throws, and the position is left at 0.
    EXPECT_ANY_THROW(memo.MemoLinesLeft());
    EXPECT_EQ(memo.GetPos(), 0);
    memo.PrintStart = 0;
    memo.PrintEnd = 10;
    // A valid width of 10 inches does not help: printing throws before any run goes out.
    EXPECT_ANY_THROW(memo.PrintLines(0, false));
    EXPECT_TRUE(report->runs.empty());
}
