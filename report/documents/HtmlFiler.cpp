// HTML output: each text call becomes mark-up as the report's events produce it, inside the document head and tail or a template.
#include "HtmlFiler.h"

#include "report/engine/ReportFormat.h"

#include "platform/Cp1252.h"
#include "platform/Formatting.h"

#include <QFile>

namespace report {

namespace {

// Every line end written into the document is CR LF, including after each template line, whose own
// line endings readLines strips.
const std::string CRLF = "\r\n";

// Report text is text, never mark-up.
std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Maps a point size to an HTML font size class from 1 to 7, where each limit closes a class. For
// example, 11 passes 8 (n becomes 2) and 10 (n becomes 3), then stops at 12 and returns 3;
// anything above 24 gets 7.
int sizeClass(double points)
{
    // The size is rounded first, so a fractional point size is compared against the limits as a
    // whole number.
    const long size = RoundHalfEven(points);
    static const int limits[] = {8, 10, 12, 14, 18, 24};
    int n = 1;
    for (int limit : limits) {
        if (size <= limit)
            return n;
        ++n;
    }
    return n;
}

// The file's bytes are split at LF without decoding, so the lines keep the template's own
// encoding. A CR before each LF is dropped, so CRLF and LF files give the same lines. If the file
// cannot be opened, a report error is raised with Qt's message and the path.
std::vector<std::string> readLines(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        RaiseReportError(file.errorString().toStdString() + ": " + path);
    const QByteArray bytes = file.readAll();
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line with no line end is kept. A file that ends with a line end adds no empty line
    // after it.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

// The pixel count at ScreenDPI, written as decimal text; for example, 1.5 inches at 96 gives
// "144".
std::string THTMLFiler::Pixels(double inches) const
{
    return std::to_string(RoundHalfEven(inches * ScreenDPI));
}

bool THTMLFiler::PreformattedFont() const
{
    // Courier is wrapped in <pre> only when no face attribute is written, that is, when the font
    // name itself does not reach the browser.
    return !UseTrueType && (FontState.Name == "Courier" || FontState.Name == "Courier New");
}

void THTMLFiler::WriteFontOpen()
{
    // The tags follow the flags of the current FontState. WriteFontClose reads the same flags, so
    // the font must not change between an open and its close; WriteRun keeps that pairing.
    SelectCanvasFont();
    std::string tag;
    if (FontState.Bold)
        tag += "<b>";
    if (FontState.Italic)
        tag += "<i>";
    if (FontState.Underline)
        tag += "<u>";
    if (PreformattedFont())
        tag += " <pre>";
    tag += "<font";
    if (UseTrueType)
        tag += " face=\"" + escaped(FontState.Name) + "\" ";
    // The size class comes from sizeClass; a 12 point font gives size="3".
    tag += " size=\"" + std::to_string(sizeClass(FontState.Size)) + "\">";
    WriteRaw(tag);
    RestoreCanvasFont();
}

void THTMLFiler::WriteFontClose()
{
    SelectCanvasFont();
    std::string tag = "</font>";
    if (FontState.Underline)
        tag += "</u>";
    if (FontState.Italic)
        tag += "</i>";
    if (FontState.Bold)
        tag += "</b>";
    if (PreformattedFont())
        tag += "</pre>";
    WriteRaw(tag);
    RestoreCanvasFont();
}

// Format blocks in the text change the font between runs instead of showing as characters.
void THTMLFiler::WriteRun(const std::string& html)
{
    // If there is no format block, or blocks are ignored, the whole text is one run. Otherwise
    // each ProcessFormatBlock pass fills `run` from `position`, and that run is wrapped in font
    // tags for the font state at that moment.
    if (IgnoreFormatCodes || html.find(FormatBlockStart) == std::string::npos) {
        WriteFontOpen();
        WriteRaw(html);
        WriteFontClose();
        return;
    }
    std::size_t position = 0;
    while (position < html.size()) {
        std::string run;
        ProcessFormatBlock(*this, html, position, run);
        // An empty run, such as between two adjacent blocks, writes no empty font tags; the loop
        // goes back to the position check.
        if (run.empty())
            continue;
        WriteFontOpen();
        WriteRaw(run);
        WriteFontClose();
    }
}

void THTMLFiler::WriteCell(const std::string& tag, const std::string& html)
{
    WriteRaw(tag);
    // The line end is passed inside the run, so it falls within the font tags rather than after
    // them.
    WriteRun(html + CRLF);
}

void THTMLFiler::PrintCenter(const std::string& text, double x)
{
    // A centred table spans from the left edge to 2·x, so its centre lies at x; for x = 3 inches
    // it is 576 pixels wide at 96 DPI.
    WriteText(escaped(text), tkCenter, x, 2 * x);
}

void THTMLFiler::PrintLeft(const std::string& text, double x)
{
    WriteText(escaped(text), tkLeft, x, 0);
}

void THTMLFiler::PrintRight(const std::string& text, double x)
{
    // The table's width is x, so right-aligned text ends at x.
    WriteText(escaped(text), tkRight, x, x);
}

void THTMLFiler::PrintBlock(const std::string& text, double x, double width)
{
    WriteText(escaped(text), tkBlock, x, width);
}

void THTMLFiler::WriteText(const std::string& html, TextKind kind, double position, double width)
{
    // While a tab is active, text fills the current tab's cell rather than a standalone table.
    if (TabActive && GetTab(0)) {
        WriteTabCell(html, kind);
        return;
    }
    // Text between the rows of a table would be shown before the table.
    if (TabTableOpen && !CellOpen)
        CloseTabTable();
    // With no border, padding or spacing, a cell's width is exactly its text area.
    const std::string table = "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"";
    switch (kind) {
    case tkCenter:
    case tkRight:
        WriteRaw(table + Pixels(width) + "\">" + CRLF + "<tr>" + CRLF);
        WriteCell(kind == tkCenter ? "<td align=\"center\">" : "<td align=\"right\">", html);
        WriteRaw("</td>" + CRLF + "</tr>" + CRLF + "</table>" + CRLF);
        return;
    case tkLeft:
        WriteRun(html);
        return;
    case tkBlock:
        // A spacer cell `position` pixels wide pushes the block right, and the second cell holds
        // the justified text; position 1 inch and width 4 inches give 96 and 384 pixels.
        WriteRaw(table + "100%\">" + CRLF + "<tr>" + CRLF + "<td width=\"" + Pixels(position) + "\">&nbsp;</td>" + CRLF
                 + "<td width=\"" + Pixels(width) + "\"><p align=\"justify\">");
        WriteRun(html);
        WriteRaw("</p>" + CRLF + "</td>" + CRLF + "</tr>" + CRLF + "</table>" + CRLF);
        return;
    }
}

void THTMLFiler::WriteTabCell(const std::string& html, TextKind kind)
{
    // The cell takes the width of the current tab stop.
    const std::string width = Pixels(GetTab(0)->Width);
    switch (kind) {
    case tkCenter: WriteCell("<td align=\"center\" width=\"" + width + "\">" + CRLF, html); break;
    case tkLeft: WriteCell("<td align=\"left\" width=\"" + width + "\">" + CRLF, html); break;
    case tkRight: WriteCell("<td align=\"right\" width=\"" + width + "\">" + CRLF, html); break;
    case tkBlock:
        WriteRaw("<td width=\"" + width + "\">" + CRLF);
        WriteCell("<p align=\"justify\">", html);
        WriteRaw("</p>" + CRLF);
        break;
    }
    // The <td> is left open. The next Tab or EndOfLine closes it, and clearing TabActive sends any
    // further text before the next Tab to the non-tab path.
    CellOpen = true;
    TabActive = false;
}

// A tab left without text still gets its (empty) cell, closed at once, so columns stay in place.
void THTMLFiler::Tab(int left, int right, int top, int bottom, int shade)
{
    CheckPrinting();
    if (TabActive && GetTab(0)) {
        // The filler is passed as mark-up, not escaped, so it is written as a non-breaking space.
        WriteText("&nbsp;", tkLeft, GetTab(0)->Position, 0);
        WriteRaw("</td>" + CRLF);
    } else {
        if (CellOpen)
            WriteRaw("</td>" + CRLF);
        // A table is opened only when neither a table nor a cell is open, that is, at the first
        // tab of the first row.
        if (!TabTableOpen && !CellOpen)
            OpenTabTable();
    }
    TBaseReport::Tab(left, right, top, bottom, shade);
}

void THTMLFiler::OpenTabTable()
{
    // The outer table's spacer cell is as wide as this stop's position, which indents the columns.
    // The inner table's border also depends on this stop alone.
    const TTabStop* first = GetTab(1);
    const std::string plain = "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";
    WriteRaw(CRLF + plain + CRLF + "<tr>" + CRLF + CRLF + "<td width=\"" + Pixels(first ? first->Position : 0) + "\">"
             + CRLF + "&nbsp;</td>" + CRLF + "<td>" + CRLF + CRLF);
    const bool boxed = first && (first->LeftLine || first->RightLine || first->TopLine || first->BottomLine);
    // Non-blank TableAttributes take precedence; otherwise the inner table has a border only when
    // the stop has any of its four lines.
    if (!platform::trim(TableAttributes).empty())
        WriteRaw(CRLF + "<table " + TableAttributes + ">" + CRLF);
    else if (boxed)
        WriteRaw(CRLF + "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\">" + CRLF);
    else
        WriteRaw(CRLF + plain + CRLF);
    TabTableOpen = true;
}

void THTMLFiler::CloseTabTable()
{
    // Closes both levels that OpenTabTable opened: the inner table, then the outer cell, row and
    // table.
    WriteRaw("</table>" + CRLF + CRLF + "</td>" + CRLF + "</tr>" + CRLF + "</table>" + CRLF);
    TabTableOpen = false;
}

void THTMLFiler::EndOfLine()
{
    if (!Printing)
        return;
    // In a row of tab cells, the line end closes the cell and row but keeps the table open for the
    // next row.
    if (CellOpen) {
        WriteRaw("</td></tr>" + CRLF + CRLF);
        CellOpen = false;
        return;
    }
    if (TabTableOpen)
        CloseTabTable();
    const std::string attributes = platform::trim(ParagraphAttributes);
    // The <p> is written at the line end, so it starts the paragraph for the next line.
    WriteRaw(CRLF + "<p" + (attributes.empty() ? "" : " " + attributes) + ">" + CRLF);
}

bool THTMLFiler::UseTemplate() const
{
    // Template is non-empty only after TemplateHead has found the token, and TemplateTail clears
    // it again.
    return !Template.empty();
}

void THTMLFiler::WriteHead()
{
    WriteRaw("<html>" + CRLF + CRLF);
    // The head element is written only for a non-blank title.
    if (!platform::trim(Title).empty())
        WriteRaw("<head>" + CRLF + "  <title>" + escaped(Title) + "</title>" + CRLF + "</head>" + CRLF + CRLF);
    WriteRaw("<body>" + CRLF + CRLF);
}

// A template without the token cannot hold the report: the plain head and tail are used instead.
void THTMLFiler::TemplateHead()
{
    // Cleared first, so a template from an earlier run cannot be reused when this one fails.
    Template.clear();
    const std::string path = platform::trim(ReplaceFileName);
    if (platform::trim(ReplaceToken).empty() || path.empty() || !QFile::exists(QString::fromStdString(path)))
        return;
    std::vector<std::string> lines = readLines(path);
    // The lines are raw Windows-1252 bytes, so the token must be searched for in the same
    // encoding.
    const std::string token = platform::utf8ToCp1252(ReplaceToken);
    for (TokenLine = 0; TokenLine < lines.size(); ++TokenLine)
        if (lines[TokenLine].find(token) != std::string::npos)
            break;
    // If no line holds the token, Template stays empty and Start writes the plain head instead.
    if (TokenLine == lines.size())
        return;
    Template = std::move(lines);
    // For a token line "<div>$R$</div>" with token "$R$", the lines above it and "<div>" are
    // written now, and "</div>" is kept for TemplateTail. Only the first occurrence on that line
    // counts.
    for (std::size_t n = 0; n < TokenLine; ++n)
        WriteBytes(Template[n] + CRLF);
    const std::string& line = Template[TokenLine];
    const std::size_t at = line.find(token);
    WriteBytes(line.substr(0, at) + CRLF);
    AfterToken = line.substr(at + token.size());
}

void THTMLFiler::TemplateTail()
{
    // Relies on TokenLine and AfterToken having been set by TemplateHead in the same run.
    WriteBytes(AfterToken + CRLF);
    for (std::size_t n = TokenLine + 1; n < Template.size(); ++n)
        WriteBytes(Template[n] + CRLF);
    Template.clear();
}

void THTMLFiler::Start()
{
    // Reset so that every run starts outside any tab table.
    TabTableOpen = false;
    CellOpen = false;
    BeginRun([this] {
        OpenWorkFile();
        if (NoPrinters())
            SetDeviceTexts("HTML Export", "HTML Export", "HTML");
        // The template is tried first; the plain head is written only when no template was taken.
        TemplateHead();
        if (!UseTemplate())
            WriteHead();
    });
}

void THTMLFiler::PrintMemo(TBaseMemoBuf& memo, int lines, bool printTabs)
{
    struct Restore {
        TBaseMemoBuf& memo;
        bool keepSpaces;
        ~Restore() { memo.KeepSpaces = keepSpaces; }
    } restore{memo, memo.KeepSpaces};
    // KeepSpaces is forced on for the base memo printing and restored by Restore's destructor,
    // even if the base call throws.
    memo.KeepSpaces = true;
    TBaseReport::PrintMemo(memo, lines, printTabs);
}

// No mark-up and no events, but the page number moves on, so a report that stops at a page ends.
void THTMLFiler::NewPage()
{
    CheckPrinting();
    ++CurrentPage;
    UpdateStatus();
}

void THTMLFiler::Finish()
{
    // An open tab table is closed before the run ends, so its closing tags come before the
    // document's tail.
    if (TabTableOpen)
        CloseTabTable();
    EndRun([this] {
        WriteDocument([this] {
            // The tail is written after CopyWorkFile, so it follows the report's body.
            CopyWorkFile();
            if (UseTemplate())
                TemplateTail();
            else
                WriteRaw(CRLF + CRLF + "</body>" + CRLF + "</html>" + CRLF);
        });
    });
}

} // namespace report
