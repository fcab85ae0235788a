// Tests of the RTF output: whole small documents compared with texts written out by hand.
#include "report/engine/MemoBuf.h"
#include "report/engine/ReportFormat.h"
#include "report/documents/RtfFiler.h"

#include "DocumentFilerTest.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Expected RTF start when only Arial is used: a font table whose single entry is font 0.
const std::string Head = "{\\rtf1\\ansi\r\n{\\fonttbl\r\n{\\f0\\fcharset0\\fprq0 Arial;}\r\n}\r\n";
// Letter paper without printers, margins 0.
const std::string Page = "\\paperw12240\\paperh15840\\margl0\\margr0\\margt0\\margb0";
// Run header for font 0 at 10 points (RTF sizes are half points, so 20) with every style switched
// off.
const std::string Plain = "\\f0\\fs20\\b0\\i0\\ul0\\strike0\\nosupersub ";

// Uses the shared document filer fixture unchanged.
class RtfFilerTest : public report::testing::DocumentFilerTest<TRTFFiler> {};

TEST_F(RtfFilerTest, OneLeftLineIsAParagraphWithItsFontRunAndEscapedText)
{
    const std::string rtf = run([](TRTFFiler& r) {
        r.SetFont("Arial", 10);
        r.PrintLn("a{b}\\c");
    });
    // Braces and backslash in the text are escaped with a backslash, and the line ends with a
    // paragraph mark.
    EXPECT_EQ(rtf, Head + Page + "\r\n\\pard\\ql " + Plain + "a\\{b\\}\\\\c\\par }\r\n");
}

TEST_F(RtfFilerTest, KindsOfTextGiveTheParagraphAlignmentOfTheFirstCall)
{
    const std::string rtf = run([](TRTFFiler& r) {
        r.PrintCenter("c", 4);
        r.PrintLeft("l", 1);
        r.NewLine();
        r.PrintRight("r", 4);
        r.NewLine();
        r.PrintBlock("j", 1, 3);
        r.PrintLeft("", 1); // an empty text starts no paragraph and writes nothing
        r.NewLine();
    });
    // Each paragraph takes the alignment of its first text: the left text printed after the
    // centred one joins the centred paragraph.
    EXPECT_EQ(rtf, Head + Page + "\r\n\\pard\\qc " + Plain + "c" + Plain + "l\\par " + "\r\n\\pard\\qr " + Plain
                       + "r\\par " + "\r\n\\pard\\qj " + Plain + "j\\par }\r\n");
}

TEST_F(RtfFilerTest, FontsDifferingOnlyInCaseShareOneEntryAndNewFontsAreAppended)
{
    const std::string rtf = run([](TRTFFiler& r) {
        r.SetFont("Arial", 10);
        r.Print("x");
        r.SetFont("arial", 12);
        r.SetBold(true);
        r.SetUnderline(true);
        r.Print("y");
        r.SetFont("Times New Roman", 9);
        r.SetItalic(true);
        r.SetStrikeOut(true);
        r.SetSuperscript(true);
        r.PrintLn("z");
    });
    // "arial" reuses font 0; a new face gets the next number in the table. fs24 is 12 points and
    // fs18 is 9; each run header states every style, on or off.
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\r\n{\\fonttbl\r\n{\\f0\\fcharset0\\fprq0 Arial;}\r\n"
                   "{\\f1\\fcharset0\\fprq0 Times New Roman;}\r\n}\r\n"
                       + Page + "\r\n\\pard\\ql " + Plain + "x" + "\\f0\\fs24\\b\\i0\\ul\\strike0\\nosupersub y"
                       + "\\f1\\fs18\\b0\\i\\ul0\\strike\\super z\\par }\r\n");
}

TEST_F(RtfFilerTest, FormatBlocksSplitTheTextIntoRuns)
{
    const std::string rtf = run([](TRTFFiler& r) {
        r.PrintLn(std::string("a") + FormatBlockStart + "B1" + FormatSeparator + "Z14" + FormatBlockEnd + "b"
                  + FormatBlockStart + "R" + FormatBlockEnd);
    });
    // "Z14" gives fs28, 14 points; "R" returns to the plain header, which is written even though
    // no text follows it.
    EXPECT_EQ(rtf, Head + Page + "\r\n\\pard\\ql " + Plain + "a\\f0\\fs28\\b\\i0\\ul0\\strike0\\nosupersub b" + Plain
                       + "\\par }\r\n");
}

TEST_F(RtfFilerTest, TabStopsAreWrittenAtTheParagraphStartAndEachTabTakenWritesATab)
{
    filer->SetMarginLeft(0.5);
    const std::string rtf = run([](TRTFFiler& r) {
        r.SetTab(0.5, pjLeft, 1, 0, 0, 0);   // its text starts on the margin: no tab written
        r.SetTab(-1, pjLeft, 2, 10, 0, 0);   // 1.5 in
        r.SetTab(-1, pjCenter, 1, 10, 0, 0); // 3.5 in
        r.SetTab(-1, pjRight, 1.5, 10, 0, 0); // 4.5 in
        r.PrintLn("\ta\tb\tc\td");
    });
    // The left margin of 0.5 inch is 720 twips.
    const std::string page = "\\paperw12240\\paperh15840\\margl720\\margr0\\margt0\\margb0";
    // Stops relative to the margin: 0; 1 + 0.1; 3 + 0.5; 4 + 1.5 - 0.1 inches.
    EXPECT_EQ(rtf, Head + page + "\r\n\\pard\\ql \\tx0\\tx1584\\tqc\\tx5040\\tqr\\tx7776" + Plain + Plain + "a" + Plain
                       + "\\tab " + Plain + "b" + Plain + "\\tab " + Plain + "c" + Plain + "\\tab " + Plain
                       + "d\\par }\r\n");
}

TEST_F(RtfFilerTest, PageBreaksOnlyBetweenPagesThatWereOutput)
{
    // Pages before FirstPage are not written, so the first page in the file is page 2.
    filer->FirstPage = 2;
    filer->SetOrientation(poLandScape);
    filer->OnPrintPage = [this](TReportComponent&, std::int32_t& page) {
        filer->PrintLn("p" + std::to_string(page));
        return page < 3;
    };
    filer->Execute();
    // Landscape adds a flag after the paper size, which stays the same; the page break appears
    // only between the two pages written.
    EXPECT_EQ(testsupport::readFile(filer->FileName),
              Head + Page + "\\landscape\r\n\\pard\\ql " + Plain + "p2\\par \\page \r\n\\pard\\ql " + Plain
                  + "p3\\par }\r\n");
}

TEST_F(RtfFilerTest, LinesAreDrawingObjectsInTwipsWithThePen)
{
    const std::string rtf = run([](TRTFFiler& r) {
        // A colour of 0x0000FF comes out as red 255; a two-pixel pen is 30 twips, 15 a pixel.
        r.SetPen(0x0000FF, psDash, 2, pmCopy);
        r.MoveTo(1, 2);
        r.LineTo(3, 1);
        r.LineTo(4, 3);
    });
    const std::string pen = "\\dplinedash\\dplinecor255\\dplinecog0\\dplinecob0\\dplinew30}";
    // From (1,2) to (3,1) inches: the box starts at the smallest corner, x 1440 and y 1440, is
    // 2880 by 1440 twips, and the end points are given inside it, (0,1440) to (2880,0).
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\r\n{\\fonttbl\r\n}\r\n"
                   "\r\n{\\*\\do\\dolock\\dobxpage\\dobypage\\dpline\\dpptx0\\dppty1440\\dpptx2880\\dppty0"
                   "\\dpx1440\\dpy1440\\dpxsize2880\\dpysize1440"
                       + pen
                       + "\r\n{\\*\\do\\dolock\\dobxpage\\dobypage\\dpline\\dpptx0\\dppty0\\dpptx1440\\dppty2880"
                         "\\dpx4320\\dpy1440\\dpxsize1440\\dpysize2880"
                       + pen + "}\r\n");
}

TEST_F(RtfFilerTest, ShapesAreDrawingObjectsWithPenAndBrushPolygonsAreLeftOutAndTextBoxesCarryTheirFont)
{
    const std::string rtf = run([](TRTFFiler& r) {
        // A diagonal-cross brush gives fill pattern 25 and a solid one pattern 1; the brush colour
        // is the fill background, the foreground is white.
        r.SetBrush(0x00FF00, bsDiagCross, nullptr);
        r.Ellipse(1, 1, 2, 3);
        r.SetBrush(0x0000FF, bsSolid, nullptr);
        // Its corners are given in reverse, yet the object starts at the smaller corner, at 1 inch
        // in both directions, 2880 by 1440 twips.
        r.RoundRect(3, 2, 1, 1, 0.1, 0.1);
        // Device pixels convert at 15 twips each: 96 and 192 pixels give 1440 and 2880, the 192 by
        // 48 pixel rectangle gives 2880 by 720.
        r.TextRect({96, 192, 288, 240}, 0, 0, "a{b}"); // device pixels at 96 per inch
        r.Rectangle(2, 2, 1, 1);
        r.Polygon({{0, 0}, {1, 1}, {0, 1}});
        r.Polyline({{0, 0}, {1, 1}});
        r.PrintBitmapRect(0, 0, 1, 1, QImage(4, 4, QImage::Format_RGB32));
        r.PrintBitmap(0, 0, 1, 1, QImage(4, 4, QImage::Format_RGB32));
        r.PrintData("{\\raw}");
    });
    const std::string shape = "\r\n{\\*\\do\\dolock\\dobxpage\\dobypage";
    const std::string pen = "\\dplinesolid\\dplinecor0\\dplinecog0\\dplinecob0\\dplinew15";
    const std::string white = "\\dpfillfgcr255\\dpfillfgcg255\\dpfillfgcb255";
    // Polygon, polyline and bitmaps leave nothing in the document; the raw data is written as
    // given.
    EXPECT_EQ(rtf, Head + shape + "\\dpellipse\\dpx1440\\dpy1440\\dpxsize1440\\dpysize2880" + pen + white
                       + "\\dpfillbgcr0\\dpfillbgcg255\\dpfillbgcb0\\dpfillpat25}" + shape
                       + "\\dprect\\dproundr\\dpx1440\\dpy1440\\dpxsize2880\\dpysize1440" + pen + white
                       + "\\dpfillbgcr255\\dpfillbgcg0\\dpfillbgcb0\\dpfillpat1}" + Plain + shape
                       + "\\dptxbx\\dptxbxmar20{\\dptxbxtext {\\f0\\fs20 a\\{b\\}\\par}}"
                         "\\dpx1440\\dpy2880\\dpxsize2880\\dpysize720\\dplinehollow\\dplinecor0\\dplinecog0\\dplinecob0"
                         "\\dplinew1"
                       + white + "\\dpfillbgcr255\\dpfillbgcg255\\dpfillbgcb255\\dpfillpat0}" + shape
                       + "\\dprect\\dpx1440\\dpy1440\\dpxsize1440\\dpysize1440" + pen + white
                       + "\\dpfillbgcr255\\dpfillbgcg0\\dpfillbgcb0\\dpfillpat1}{\\raw}}\r\n");
}

TEST_F(RtfFilerTest, AMemoIsAnIndentedParagraphWhoseWrappedLinesRunOn)
{
    filer->SetMarginLeft(0.5);
    filer->SetMarginRight(1);
    TMemoBuf memo;
    memo.SetText("um dois tres quatro cinco seis sete oito nove dez\r\nfim");
    memo.PrintStart = 1;
    memo.PrintEnd = 2; // narrow: the first paragraph wraps
    memo.Justify = pjBlock;
    const std::string rtf = run([&memo](TRTFFiler& r) { r.PrintMemo(memo, 0, false); });
    const std::size_t body = rtf.find("\\pard");
    ASSERT_NE(body, std::string::npos);
    // Indents from the margins: 1 - 0.5 and (8.5 - 1) - 2 inches.
    EXPECT_EQ(rtf.substr(body, 26), "\\pard\\qj \\li720\\ri7920 \\f0");
    std::string text;
    // Joins the text of every run, taken from after each run header up to the next control word,
    // to show that the wrapped lines keep every word in order.
    for (std::size_t at = body; (at = rtf.find("nosupersub ", at)) != std::string::npos;) {
        at += 11;
        text += rtf.substr(at, rtf.find_first_of("\\", at) - at);
    }
    EXPECT_EQ(text, "um dois tres quatro cinco seis sete oito nove dezfim");
    // Only the line break in the memo's text starts a new paragraph: the first paragraph mark
    // falls between "dez" and "fim".
    EXPECT_EQ(rtf.find("\\par ") < rtf.find("fim") && rtf.find("\\par ") > rtf.find("dez"), true) << rtf;
    EXPECT_FALSE(memo.KeepSpaces);
}

TEST_F(RtfFilerTest, UserUnitsAreConvertedToTwipsRoundingHalvesToEven)
{
    // Points convert at 20 twips each: 72 points is 1440, 0.125 is 2.5 and rounds to 2, 0.375 is
    // 7.5 and rounds to 8.
    filer->SetUnits(unPoint);
    filer->SetMarginLeft(72);
    filer->SetMarginTop(0.125);  // 2.5 twips
    filer->SetMarginRight(0.375); // 7.5 twips
    const std::string rtf = run([](TRTFFiler& r) { r.PrintLn("x"); });
    EXPECT_NE(rtf.find("\\margl1440\\margr8\\margt2\\margb0"), std::string::npos) << rtf;
}

TEST_F(RtfFilerTest, TextAndFontNamesAreWindows1252)
{
    const std::string rtf = run([](TRTFFiler& r) {
        r.SetFont("Fonte Çedilha", 10);
        r.PrintLn("ação €");
    });
    // The font name and the text are written as single bytes, not UTF-8.
    EXPECT_NE(rtf.find("{\\f0\\fcharset0\\fprq0 Fonte \xC7" "edilha;}"), std::string::npos);
    EXPECT_NE(rtf.find("a\xE7\xE3o \x80\\par "), std::string::npos);
}

TEST_F(RtfFilerTest, EveryStreamModeReceivesTheSameDocument)
{
    // The file mode output is the reference each other stream mode must equal.
    const std::string expected = run([](TRTFFiler& r) { r.PrintLn("m"); });

    filer->StreamMode = smMemory;
    filer->FileName = (folder / "memory.rtf").string();
    filer->Execute();
    EXPECT_EQ(testsupport::readFile(filer->FileName), expected);

    filer->StreamMode = smTempFile;
    filer->Execute();
    // A temporary file gets a name of its own that contains "RPT"; it is removed after the check.
    EXPECT_NE(filer->FileName.find("RPT"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(filer->FileName), expected);
    std::remove(filer->FileName.c_str());

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    filer->StreamMode = smUser;
    // In user mode the document goes into the caller's stream and no file is read.
    filer->Stream = &stream;
    filer->Execute();
    EXPECT_EQ(stream.data().toStdString(), expected);
}

TEST_F(RtfFilerTest, WithoutPrintersTheOutputNamesItself)
{
    std::string names;
    run([&names](TRTFFiler& r) { names = r.GetDeviceName() + "|" + r.GetDriverName() + "|" + r.GetPort(); });
    EXPECT_EQ(names, "RTF Export|RTF Export|RTF");
}

TEST_F(RtfFilerTest, DrawingADocumentHasNoPlaceForWritesNothing)
{
    const std::string plain = run([](TRTFFiler& r) { r.PrintLn("x"); });
    const std::string drawn = run([](TRTFFiler& r) {
        report::testing::DrawEverythingADocumentIgnores(r);
        r.PrintLn("x");
    });
    // Every drawing call a document cannot show is skipped without changing the text around it.
    EXPECT_EQ(drawn, plain);
}

TEST_F(RtfFilerTest, IgnoredFormatCodesAreWrittenAsText)
{
    filer->IgnoreFormatCodes = true;
    // With format codes ignored, the text is written as given, control bytes included.
    const std::string rtf = run([](TRTFFiler& r) { r.PrintLeft("\x01" "B1\x04x", 1); });
    EXPECT_NE(rtf.find(Plain + "\x01" "B1\x04x"), std::string::npos) << rtf;
}

TEST_F(RtfFilerTest, UserModeWithoutAStreamFails)
{
    filer->StreamMode = smUser;
    filer->OnPrint = [](TReportComponent& r) { static_cast<TBaseReport&>(r).PrintLn("x"); };
    // The inner handler checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW(
        try { filer->Execute(); } catch (const EVeveviVevidev& e) {
            EXPECT_STREQ(e.what(), "StreamMode is smUser but Stream is nil");
            throw;
        },
        EVeveviVevidev);
}

} // namespace
