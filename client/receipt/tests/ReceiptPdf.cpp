// A printed receipt read back with poppler's pdftotext, pdfinfo and pdfimages, checked against the layout's measures.
#include "ReceiptPdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace client::testing {

namespace {

// 72 points make an inch and an inch is 2.54 cm, so an A4 width of 595.276 pt comes out at about
// 21.0 cm.
constexpr double PointsToCm = 2.54 / 72.0;
constexpr double Tolerance = 0.1; // 1 mm
// Line heights of the fonts the receipt uses: the font size / 60 inch.
constexpr double Line11 = 11.0 / 60 * 2.54;
// These heights give Line11 ≈ 0.466 cm, Line9 = 0.381 cm and Line7 ≈ 0.296 cm, the steps between
// baselines that every expected position below adds up.
constexpr double Line9 = 9.0 / 60 * 2.54;
constexpr double Line7 = 7.0 / 60 * 2.54;
// The depth of a 9-point line below its baseline, using the same 0.212 descent as
// PdfWord::baseline: 1.908 pt ≈ 0.067 cm.
constexpr double Descent9 = 0.212 * 9 * PointsToCm;
// The inset of text from its cell's edge: 0.05 inch = 0.127 cm.
constexpr double CellMargin = 0.05 * 2.54;
constexpr const char* Title = "RECIBO DE ENVIO DE FORMULÁRIOS";

// EXPECT rather than ASSERT, so a timeout or a nonzero exit is reported and whatever stdout was
// read is still returned for the caller to parse.
std::string run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString() << " did not finish";
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// Turns the entities of pdftotext's HTML back into characters; "&amp;" goes last so that
// "&amp;lt;" ends as "&lt;" and is not decoded twice into "<".
std::string unescaped(QString text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&#39;", "'");
    return text.replace("&amp;", "&").toStdString();
}

// Splits on any run of whitespace; empty or blank text gives no words.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Words sharing one baseline on one page; `used` is set by lineAt and checked at the end of
// ExpectReceipt, so every line must be claimed by some check.
struct Line {
    int page = 0;
    double baseline = 0;
    std::vector<PdfWord> words; // left to right
    bool used = false;

    std::string text() const
    {
        std::string joined;
        for (const PdfWord& w : words)
            joined += (joined.empty() ? "" : " ") + w.text;
        return joined;
    }
};

// Sorts by page, then baseline, and groups words into lines, then orders each line left to right.
std::vector<Line> linesOf(std::vector<PdfWord> words)
{
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.page != b.page ? a.page < b.page : a.baseline() < b.baseline();
    });
    std::vector<Line> lines;
    for (const PdfWord& word : words) {
        // A new line starts when a word sits more than 0.05 cm below the line's first baseline:
        // baselines 10.00, 10.03 and 10.06 give two lines, since 10.06 − 10.00 > 0.05.
        if (lines.empty() || lines.back().page != word.page || word.baseline() - lines.back().baseline > 0.05)
            lines.push_back({word.page, word.baseline(), {}});
        lines.back().words.push_back(word);
    }
    for (Line& line : lines)
        std::sort(line.words.begin(), line.words.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    return lines;
}

// The line of the page at that baseline, marked as accounted for; null when there is none.
Line* lineAt(std::vector<Line>& lines, int page, double baseline)
{
    // The first line within Tolerance wins, and it is marked used even when the caller's later
    // checks on it fail.
    for (Line& line : lines)
        if (line.page == page && std::abs(line.baseline - baseline) <= Tolerance) {
            line.used = true;
            return &line;
        }
    return nullptr;
}

// Reuses Line::text to join with single spaces; no words give "".
std::string joined(const std::vector<PdfWord>& words)
{
    Line line;
    line.words = words;
    return line.text();
}

void expectTitle(std::vector<Line>& lines, int page, const ReceiptExpectation& e)
{
    const Line* title = lineAt(lines, page, e.titleBaseline);
    ASSERT_NE(title, nullptr) << "no title on page " << page;
    EXPECT_EQ(title->text(), Title);
    // The title's middle is taken from the leftmost xMin and the rightmost xMax; with the defaults
    // it must lie at 2.5 + 17 / 2 = 11.0 cm.
    EXPECT_NEAR((title->words.front().xMin + title->words.back().xMax) / 2, e.left + e.width / 2, Tolerance)
        << "title not centred across the text width";
}

void expectRows(std::vector<Line>& lines, const ReceiptExpectation& e)
{
    const std::pair<const char*, std::string> rows[] = {{"Número do protocolo", e.protocolNumber},
                                                        {"Solicitante", e.applicantName},
                                                        {"CPF/CGC", e.applicantId},
                                                        {"Formulário", e.form}};
    // The value column starts a quarter of the width in: 2.5 + 4.25 + 0.127 = 6.877 cm with the
    // defaults.
    const double valueX = e.left + e.width / 4 + CellMargin;
    // The first row sits two 11-point lines and one 9-point line below the title: 6.7 + 0.931 +
    // 0.381 ≈ 8.012 cm.
    double baseline = e.titleBaseline + 2 * Line11 + Line9;
    for (const auto& [label, value] : rows) {
        SCOPED_TRACE(label);
        const Line* row = lineAt(lines, 1, baseline);
        ASSERT_NE(row, nullptr) << "no row at " << baseline << " cm";
        std::vector<PdfWord> left, right;
        for (const PdfWord& w : row->words)
            (w.xMin < valueX - Tolerance ? left : right).push_back(w);
        EXPECT_EQ(joined(left), label);
        EXPECT_EQ(joined(right), value);
        if (!left.empty()) {
            EXPECT_NEAR(left.front().xMin, e.left + CellMargin, Tolerance);
        }
        if (!right.empty()) {
            EXPECT_NEAR(right.front().xMin, valueX, Tolerance);
        }
        baseline += Line9;
    }
}

double noticeBaseline(const ReceiptExpectation& e)
{
    // Seven 9-point lines above the section's bottom: 28.7 − 2.667 ≈ 26.033 cm with the defaults.
    return e.sectionBottom - 7 * Line9;
}

void expectFooter(std::vector<Line>& lines, int page, const ReceiptExpectation& e)
{
    SCOPED_TRACE("footer of page " + std::to_string(page));
    const Line* notice = lineAt(lines, page, noticeBaseline(e));
    ASSERT_NE(notice, nullptr) << "no reception notice";
    EXPECT_EQ(notice->text(), e.notice);
    EXPECT_NEAR(notice->words.back().xMax, e.left + e.width - CellMargin, Tolerance) << "notice not right-aligned";

    // Footer columns start at 0%, 33% and 70% of the width; 1e9 closes the last column's right
    // side.
    const double columns[] = {e.left + CellMargin, e.left + 0.33 * e.width + CellMargin,
                              e.left + 0.70 * e.width + CellMargin, 1e9};
    for (int row = 0; row < 4; ++row) {
        // Footer rows start three 7-point lines below the notice and step by Line9: the first at
        // about 26.922 cm.
        const double baseline = noticeBaseline(e) + 3 * Line7 + row * Line9;
        // A missing line is not fatal here: its cells stay empty, so only footer texts that are
        // expected empty pass.
        const Line* line = lineAt(lines, page, baseline);
        for (int column = 0; column < 3; ++column) {
            // The footer array is read row by row, three cells to a row.
            const std::string& text = e.footer[static_cast<std::size_t>(row * 3 + column)];
            std::vector<PdfWord> cell;
            if (line)
                for (const PdfWord& w : line->words)
                    if (w.xMin >= columns[column] - Tolerance && w.xMin < columns[column + 1] - Tolerance)
                        cell.push_back(w);
            EXPECT_EQ(joined(cell), text) << "footer line " << row * 3 + column + 1 << " at " << baseline << " cm";
            if (!cell.empty()) {
                EXPECT_NEAR(cell.front().xMin, columns[column], Tolerance) << text;
            }
        }
    }
}

// The paragraph and the message flow down the pages: one line height apart, a blank line between
// the two, never into the footer's room, and a page is left only when its next line would not fit.
void expectBody(std::vector<Line>& lines, int pages, const ReceiptExpectation& e)
{
    const std::size_t paragraphWords = wordsOf(e.paragraph).size();
    std::vector<std::string> expected = wordsOf(e.paragraph);
    for (const std::string& w : wordsOf(e.message))
        expected.push_back(w);
    // 28.7 − 3.048 ≈ 25.652 cm with the defaults; a body line's bottom is its baseline plus
    // Descent9.
    const double bodyLimit = e.sectionBottom - 8 * Line9; // the lowest line bottom above the footer
    std::vector<std::string> found;
    // Page 1's body starts seven 9-point lines below the first row, room for the four rows and the
    // gap under them: about 10.679 cm.
    double next = e.titleBaseline + 2 * Line11 + Line9 + 7 * Line9;
    for (int page = 1; page <= pages && found.size() < expected.size(); ++page) {
        // Later pages have no rows, so the body starts two 11-point lines under the title: about
        // 7.631 cm.
        if (page > 1)
            next = e.titleBaseline + 2 * Line11;
        double last = 0;
        while (found.size() < expected.size()) {
            // The blank line is added only when a line ended exactly at the paragraph's last word
            // and some line was already read on this page; a paragraph ending at the foot of a
            // page gets no blank at the top of the next page.
            if (found.size() == paragraphWords && paragraphWords > 0 && last > 0)
                next += Line9; // the blank line after the paragraph
            Line* line = lineAt(lines, page, next);
            if (!line)
                break;
            EXPECT_LE(line->baseline + Descent9, bodyLimit + Tolerance) << "body line in the footer's room: " << line->text();
            EXPECT_GE(line->words.front().xMin, e.left - Tolerance) << line->text();
            EXPECT_LE(line->words.back().xMax, e.left + e.width + Tolerance) << line->text();
            if (found.empty()) {
                // Only the very first body line must start more than 0.3 cm right of the margin.
                EXPECT_GT(line->words.front().xMin, e.left + 0.3) << "the paragraph's first line is not indented";
            }
            for (const PdfWord& w : line->words)
                found.push_back(w.text);
            last = line->baseline;
            next = last + Line9;
        }
        if (found.size() < expected.size()) {
            // A page may stop early only when one more line (Line9 down, plus its descent) would
            // pass bodyLimit.
            EXPECT_GT(last + Line9 + Descent9, bodyLimit - Tolerance)
                << "page " << page << " ended its body early, after the line at " << last << " cm";
        }
    }
    // Compared word by word, so where lines break does not matter, only the words and their order.
    EXPECT_EQ(found, expected);
}

} // namespace

std::vector<PdfWord> PdfWords(const std::string& pdf)
{
    // "-" sends pdftotext's HTML to stdout, with one box per word in points.
    const QString html = QString::fromStdString(run("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"}));
    static const QRegularExpression pageTag(QStringLiteral("<page "));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = 0;
    // Expects each tag on a line of its own; the counter rises at each page tag, so words are
    // numbered from page 1.
    for (const QString& line : html.split('\n')) {
        if (line.contains(pageTag))
            ++page;
        const QRegularExpressionMatch m = wordTag.match(line);
        if (!m.hasMatch())
            continue;
        // Points become centimetres; the top-left origin is kept as poppler gives it.
        words.push_back({unescaped(m.captured(5)), page, m.captured(1).toDouble() * PointsToCm,
                         m.captured(2).toDouble() * PointsToCm, m.captured(3).toDouble() * PointsToCm,
                         m.captured(4).toDouble() * PointsToCm});
    }
    return words;
}

PdfInfo ReadPdfInfo(const std::string& pdf)
{
    const QString text = QString::fromStdString(run("pdfinfo", {QString::fromStdString(pdf)}));
    PdfInfo info;
    // MultilineOption lets ^ and $ match at each line of pdfinfo's output.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+(([0-9.]+) x ([0-9.]+) pts.*)$"),
                                         QRegularExpression::MultilineOption);
    if (const auto m = pages.match(text); m.hasMatch())
        info.pages = m.captured(1).toInt();
    if (const auto m = size.match(text); m.hasMatch()) {
        // Keeps everything after the label, as in "595.276 x 841.89 pts (A4)", so callers can test
        // the paper's name in brackets.
        info.pageSize = m.captured(1).trimmed().toStdString();
        info.widthPoints = m.captured(2).toDouble();
        info.heightPoints = m.captured(3).toDouble();
    }
    return info;
}

std::vector<PdfImage> PdfImages(const std::string& pdf)
{
    const QString text = QString::fromStdString(run("pdfimages", {"-list", QString::fromStdString(pdf)}));
    std::vector<PdfImage> images;
    for (const QString& line : text.split('\n')) {
        // simplified() collapses runs of spaces, so the split fields follow the header's columns;
        // the header and its dashed rule fail the "image" test.
        const QStringList f = line.simplified().split(' ');
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        if (f.size() < 14 || f[2] != "image")
            continue;
        // Fields 12 and 13 are the x-ppi and y-ppi columns.
        images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toInt(), f[13].toInt()});
    }
    return images;
}

std::string ReceiptParagraph(const std::string& institution, const std::string& date, const std::string& time,
                             const std::string& protocolNumber)
{
    // The institution follows the letters "d" and "n" with no space between, so it supplies the
    // rest of those two words.
    return "O sistema de recepção de formulários eletrônicos d" + institution + " registra que, em " + date + " às "
        + time + ", o formulário identificado acima foi recebido e reconhecido n" + institution
        + " por meio do número de protocolo " + protocolNumber + ".";
}

void ExpectReceipt(const std::vector<PdfWord>& words, const ReceiptExpectation& expected)
{
    // lines.back() below needs at least one word.
    ASSERT_FALSE(words.empty()) << "the receipt holds no text";
    std::vector<Line> lines = linesOf(words);
    // Lines are sorted by page, so the last line's page is the page count.
    const int pages = lines.back().page;
    for (int page = 1; page <= pages; ++page) {
        expectTitle(lines, page, expected);
        expectFooter(lines, page, expected);
    }
    // The rows are checked on page 1 alone.
    expectRows(lines, expected);
    expectBody(lines, pages, expected);
    // Any line that no check claimed through lineAt fails here.
    for (const Line& line : lines)
        EXPECT_TRUE(line.used) << "text out of place on page " << line.page << " at " << line.baseline
                               << " cm: " << line.text();
}

} // namespace client::testing
