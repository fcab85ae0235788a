// Tests of the HTML output: whole small documents compared with mark-up written out by hand.
#include "report/documents/HtmlFiler.h"
#include "report/engine/MemoBuf.h"
#include "report/engine/ReportFormat.h"

#include "DocumentFilerTest.h"

#include "testsupport/ModalAnswerer.h"
#include "testsupport/ScopedVariable.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Expected frame of every document in this file: without a title no head section is written, and
// lines end with CR LF.
const std::string Head = "<html>\r\n\r\n<body>\r\n\r\n";
const std::string Tail = "\r\n\r\n</body>\r\n</html>\r\n";
// The paragraph mark written after each finished line.
const std::string NewParagraph = "\r\n<p>\r\n";

class HtmlFilerTest : public report::testing::DocumentFilerTest<THTMLFiler> {
protected:
    void SetUp() override
    {
        DocumentFilerTest::SetUp();
        // Clearing the title makes each test's output start with Head.
        filer->Title = "";
    }
};

TEST_F(HtmlFilerTest, LeftTextsAreInlineRunsAndEachLineEndsWithAParagraph)
{
    const std::string html = run([](THTMLFiler& r) {
        r.PrintLn("x");
        r.SetBold(true);
        r.SetItalic(true);
        r.SetUnderline(true);
        r.PrintLn("y");
    });
    // Style tags open in the order bold, italic, underline and close in reverse, around a font run
    // whose size class is 2 for the default point size.
    EXPECT_EQ(html, Head + "<font size=\"2\">x</font>" + NewParagraph
                        + "<b><i><u><font size=\"2\">y</font></u></i></b>" + NewParagraph + Tail);
}

TEST_F(HtmlFilerTest, TitleAndTextAreEscapedAndWrittenAsWindows1252)
{
    // The title keeps its outer blanks but has its mark-up characters escaped; the paragraph
    // attributes are written into the paragraph tag without their outer blanks, as the expected
    // text shows.
    filer->Title = " R&D <1> ";
    filer->ParagraphAttributes = " class=\"r\" ";
    const std::string html = run([](THTMLFiler& r) { r.PrintLn("a<b>&c ação €"); });
    // The non-ASCII letters and the currency sign must come out as single bytes, not UTF-8
    // sequences.
    EXPECT_EQ(html, "<html>\r\n\r\n<head>\r\n  <title> R&amp;D &lt;1&gt; </title>\r\n</head>\r\n\r\n<body>\r\n\r\n"
                    "<font size=\"2\">a&lt;b&gt;&amp;c a\xE7\xE3o \x80</font>\r\n<p class=\"r\">\r\n"
                        + Tail);
}

// A format block changes the font of the runs after it within the same call; its own text never
// appears in the output.
TEST_F(HtmlFilerTest, FormatBlocksBecomeFontRunsInsteadOfText)
{
    const std::string html = run([](THTMLFiler& r) {
        r.PrintLn(std::string("a") + FormatBlockStart + "B1" + FormatSeparator + "Z14" + FormatBlockEnd + "b"
                  + FormatBlockStart + "R" + FormatBlockEnd);
        r.PrintCenter(std::string("c") + FormatBlockStart + "I1" + FormatBlockEnd + "d", 1);
    });
    // "B1" and "Z14" make "b" bold in size class 4; "R" resets the font, and since no text follows
    // it, no run is written.
    EXPECT_EQ(html, Head + "<font size=\"2\">a</font><b><font size=\"4\">b</font></b>" + NewParagraph
                        + "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"192\">\r\n<tr>\r\n"
                          "<td align=\"center\"><font size=\"2\">c</font><i><font size=\"2\">d\r\n</font></i></td>\r\n"
                          "</tr>\r\n</table>\r\n"
                        + Tail);
}

TEST_F(HtmlFilerTest, PointSizesFallIntoSevenSizeClasses)
{
    // Boundaries checked: 8.4 still falls in class 1, 9 starts class 2, 24 is the last of class 6,
    // and 25 and anything larger are class 7.
    const std::pair<double, int> cases[] = {{8, 1}, {8.4, 1}, {9, 2}, {10, 2}, {12, 3}, {14, 4},
                                            {18, 5}, {24, 6}, {25, 7}, {72, 7}};
    for (const auto& [points, size] : cases) {
        const std::string html = run([points](THTMLFiler& r) {
            r.SetFontSize(points);
            r.Print("x");
        });
        EXPECT_EQ(html, Head + "<font size=\"" + std::to_string(size) + "\">x</font>" + Tail) << points;
    }
}

TEST_F(HtmlFilerTest, CourierIsPreformattedUnlessTrueTypeFacesAreNamed)
{
    auto print = [](THTMLFiler& r) {
        r.SetFont("Courier New", 10);
        r.SetBold(true);
        r.Print("c");
    };
    // Without UseTrueType a Courier face is shown as preformatted text instead of naming the face.
    EXPECT_EQ(run(print), Head + "<b> <pre><font size=\"2\">c</font></b></pre>" + Tail);
    filer->UseTrueType = true;
    EXPECT_EQ(run(print), Head + "<b><font face=\"Courier New\"  size=\"2\">c</font></b>" + Tail);
}

TEST_F(HtmlFilerTest, CentredRightAndBlockTextsAreTablesSizedInScreenPixels)
{
    // At 96 pixels per inch: the centred table spans twice its centre, 2 × 2 × 96 = 384; the
    // right-aligned one ends at 3 inches, 288; the block gets a 96-pixel spacer cell for its
    // 1-inch left edge and a 240-pixel justified cell for its 2.5-inch width.
    filer->ScreenDPI = 96;
    const std::string html = run([](THTMLFiler& r) {
        r.PrintCenter("C", 2);
        r.PrintRight("R", 3);
        r.PrintBlock("B", 1, 2.5);
    });
    const std::string table = "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"";
    EXPECT_EQ(html, Head + table + "384\">\r\n<tr>\r\n<td align=\"center\"><font size=\"2\">C\r\n</font></td>\r\n"
                               "</tr>\r\n</table>\r\n"
                        + table + "288\">\r\n<tr>\r\n<td align=\"right\"><font size=\"2\">R\r\n</font></td>\r\n"
                                  "</tr>\r\n</table>\r\n"
                        + table + "100%\">\r\n<tr>\r\n<td width=\"96\">&nbsp;</td>\r\n<td width=\"240\">"
                                  "<p align=\"justify\"><font size=\"2\">B</font></p>\r\n</td>\r\n</tr>\r\n</table>\r\n"
                        + Tail);
}

TEST_F(HtmlFilerTest, TabbedTextsAreCellsOfATabTable)
{
    const std::string html = run([](THTMLFiler& r) {
        r.SetTab(1, pjLeft, 2, 0, blAll, 0);
        // A negative position places each stop right after the one before, giving columns 2, 1.5
        // and 1 inches wide, 192, 144 and 96 pixels.
        r.SetTab(-1, pjRight, 1.5, 0, 0, 0);
        r.SetTab(-1, pjCenter, 1, 0, 0, 0);
        r.PrintLn("\ta\tb");
        r.PrintLn("\t\t\tc"); // the second stop gets no text: an empty cell keeps the columns
        r.PrintLn("end"); // after the table, not between its rows
    });
    const std::string font = "<font size=\"2\">";
    // The outer table's first cell, 96 pixels wide, shifts the tab table to the first stop at 1
    // inch; the inner table holds one row per printed line.
    EXPECT_EQ(html, Head
                        + "\r\n<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr>\r\n\r\n"
                          "<td width=\"96\">\r\n&nbsp;</td>\r\n<td>\r\n\r\n"
                          "\r\n<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
                          "<td align=\"left\" width=\"192\">\r\n"
                        + font + "a\r\n</font>" + "</td>\r\n<td align=\"right\" width=\"144\">\r\n" + font
                        + "b\r\n</font>" + "</td></tr>\r\n\r\n"
                        + "<td align=\"left\" width=\"192\">\r\n" + font + "&nbsp;\r\n</font></td>\r\n"
                        + "<td align=\"left\" width=\"144\">\r\n" + font + "&nbsp;\r\n</font></td>\r\n"
                        + "<td align=\"center\" width=\"96\">\r\n" + font + "c\r\n</font></td></tr>\r\n\r\n"
                        + "</table>\r\n\r\n</td>\r\n</tr>\r\n</table>\r\n" + font + "end</font>" + NewParagraph
                        + Tail);
}

TEST_F(HtmlFilerTest, TableAttributesReplaceTheInnerTableBorder)
{
    // The attributes are written in place of the inner table's border and spacing, as the search
    // below shows.
    filer->TableAttributes = "class=\"cols\"";
    const std::string html = run([](THTMLFiler& r) {
        r.SetTab(0.5, pjLeft, 1, 0, blAll, 0);
        r.Print("\tz");
    });
    EXPECT_NE(html.find("<td>\r\n\r\n\r\n<table class=\"cols\">\r\n<td align=\"left\" width=\"96\">"), std::string::npos)
        << html;
    // Even an unfinished line leaves the tab table closed before the document tail.
    EXPECT_NE(html.find("z\r\n</font></table>\r\n\r\n</td>\r\n</tr>\r\n</table>\r\n" + Tail), std::string::npos);
}

TEST_F(HtmlFilerTest, DrawingWritesNothingPageBreaksNeitherAndDataPassesUnchanged)
{
    int pages = 0;
    // The counter shows that NewPage still raises OnNewPage, though it writes nothing.
    filer->OnNewPage = [&pages](TReportComponent&) { ++pages; };
    const std::string html = run([](THTMLFiler& r) {
        r.ShadeRect(0, 0, 1, 1);
        r.MoveTo(0, 0);
        r.LineTo(1, 1);
        r.Ellipse(0, 0, 1, 1);
        r.Rectangle(0, 0, 1, 1);
        r.Polygon({{0, 0}, {1, 1}, {0, 1}});
        r.Polyline({{0, 0}, {1, 1}});
        r.PrintBitmapRect(0, 0, 1, 1, QImage(4, 4, QImage::Format_RGB32));
        r.PrintBitmap(0, 0, 1, 1, QImage(4, 4, QImage::Format_RGB32));
        r.RoundRect(0, 0, 1, 1, 0.1, 0.1);
        r.TextRect({0, 0, 10, 10}, 0, 0, "t");
        report::testing::DrawEverythingADocumentIgnores(r);
        r.NewPage();
        r.PrintData("<hr>");
    });
    // Only the raw data appears: every shape, bitmap, text box and the page break leave no trace
    // in the HTML.
    EXPECT_EQ(html, Head + "<hr>" + Tail);
    EXPECT_EQ(pages, 1);
}

TEST_F(HtmlFilerTest, PagesAreCountedSoAReportEndsWhereItStops)
{
    // A report asks for three pages; the guard only keeps a fault from running on for ever.
    std::vector<int> asked;
    filer->OnPrintPage = [&asked](TReportComponent&, std::int32_t& page) {
        asked.push_back(page);
        // Returning true asks for another page; the size limit ends the run after ten calls if the
        // page number never reaches 3.
        return page < 3 && asked.size() < 10;
    };
    filer->Execute();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
}

TEST_F(HtmlFilerTest, AMemosWrappedLinesKeepTheBlankBetweenTheirWords)
{
    TMemoBuf memo;
    const std::string html = run([&memo](THTMLFiler& r) {
        memo.SetText("Um dois");
        memo.PrintStart = 1;
        // 0.35 inches between start and end leaves room for only one word a line, so the memo
        // wraps after "Um".
        memo.PrintEnd = 1.35; // room for one word a line
        r.PrintMemo(memo, 0, false);
    });
    EXPECT_NE(html.find(">Um</font>"), std::string::npos) << html;
    // The second line keeps the blank before its word, so the words do not run together in the
    // browser.
    EXPECT_NE(html.find("> dois</font>"), std::string::npos) << html;
    // Printing the memo does not leave KeepSpaces switched on.
    EXPECT_FALSE(memo.KeepSpaces);
}

TEST_F(HtmlFilerTest, WithoutPrintersTheOutputNamesItself)
{
    std::string names;
    run([&names](THTMLFiler& r) { names = r.GetDeviceName() + "|" + r.GetDriverName() + "|" + r.GetPort(); });
    // With the fake printer backend the filer still reports a device, driver and port of its own.
    EXPECT_EQ(names, "HTML Export|HTML Export|HTML");
}

TEST_F(HtmlFilerTest, ATemplateFramesTheReportAtItsToken)
{
    // The template mixes CR LF and a bare LF and holds a byte outside ASCII, to show how its lines
    // are copied around the report.
    filer->ReplaceFileName = folder.write("frame.htm", "<html><body>\r\n<div>head TOKEN tail</div>\n\xE9nd\r\n").string();
    filer->ReplaceToken = "TOKEN";
    const std::string html = run([](THTMLFiler& r) { r.Print("x"); });
    // The token is replaced by the report's body after a CR LF; the rest of the template is kept,
    // its bare LF becoming CR LF and its other bytes left unchanged.
    EXPECT_EQ(html, "<html><body>\r\n<div>head \r\n<font size=\"2\">x</font> tail</div>\r\n\xE9nd\r\n");
}

TEST_F(HtmlFilerTest, ATemplateWithoutTheTokenGivesThePlainDocument)
{
    filer->ReplaceFileName = folder.write("frame.htm", "<html><body>\r\nnothing here\r\n").string();
    filer->ReplaceToken = "TOKEN";
    // When the token is absent the template is dropped and the usual head and tail frame the text.
    EXPECT_EQ(run([](THTMLFiler& r) { r.Print("x"); }), Head + "<font size=\"2\">x</font>" + Tail);
    filer->ReplaceFileName = (folder / "missing.htm").string();
    // A template file that does not exist gives the same plain document.
    EXPECT_EQ(run([](THTMLFiler& r) { r.Print("x"); }), Head + "<font size=\"2\">x</font>" + Tail);
}

TEST_F(HtmlFilerTest, AWorkFileThatCannotBeMadeIsShownAndTheRunEndsWithoutItsEvents)
{
    testsupport::ModalAnswerer answerer;
    // The answerer dismisses the message form the failed run shows, so the test does not wait on
    // it.
    answerer.click("FormMensagem", "btn_OK");
    bool printed = false;
    filer->OnPrint = [&printed](TReportComponent&) { printed = true; };
    {
        // A file where the temporary folder should be: no work file can be made in it.
        const testsupport::ScopedVariable tmpdir("TMPDIR", folder.write("not-a-folder", "").string().c_str());
        filer->Execute();
    }
    // The run is marked aborted, OnPrint never runs, printing has ended and no output file is
    // left.
    EXPECT_TRUE(filer->Aborted);
    EXPECT_FALSE(printed);
    EXPECT_FALSE(filer->Printing);
    EXPECT_FALSE(std::filesystem::exists(filer->FileName));
    // Exactly one message is shown, and it names the work file failure.
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts()[0].contains("Error initializing work file"));
}

} // namespace
