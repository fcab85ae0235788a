// Independent readers of the document outputs for tests: unrtf for RTF, python's HTML parser for HTML, poppler for PDF.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace report::testing {

// The standard output of a tool that must end well within 30 seconds.
inline std::string runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

inline QStringList words(const std::string& text)
{
    return QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The text unrtf reads from an RTF file, without the reader's own header.
inline std::string unrtfText(const std::string& file)
{
    std::string text = runTool("unrtf", {"--text", QString::fromStdString(file)});
    text.erase(0, text.find("-----\n") + 6);
    return text;
}

// Prints the title, then every text between tags, one a line, and the balance of tables.
inline const char* const HtmlTextLister = R"(
import sys
from html.parser import HTMLParser
class Lister(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables = 0
        self.texts = []
    def handle_starttag(self, tag, attrs):
        self.tables += tag == 'table'
    def handle_endtag(self, tag):
        self.tables -= tag == 'table'
    def handle_data(self, data):
        if data.strip():
            self.texts.append(data.strip())
p = Lister()
p.feed(open(sys.argv[1], encoding='cp1252').read())
p.close()
print('\n'.join(p.texts))
print('tables open: %d' % p.tables)
)";

// The texts python's HTML parser finds in a Windows-1252 HTML file, then "tables open: n".
inline QStringList htmlTexts(const std::string& file)
{
    return QString::fromStdString(runTool("python3", {"-c", HtmlTextLister, QString::fromStdString(file)}))
        .split('\n', Qt::SkipEmptyParts);
}

// The text poppler's pdftotext finds in a PDF file, laid out as on the page so columns read across:
// of one page (from 1), or of all of them (0).
inline std::string pdfText(const std::string& file, int page = 0)
{
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    return runTool("pdftotext", args << QString::fromStdString(file) << "-");
}

// The text of each page of a PDF file as poppler reads it, blanks simplified, one item a page.
inline QStringList pdfPageTexts(const std::string& file)
{
    const QString info = QString::fromStdString(runTool("pdfinfo", {QString::fromStdString(file)}));
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    QStringList texts;
    for (int page = 1; page <= pages; ++page)
        texts << QString::fromStdString(pdfText(file, page)).simplified();
    return texts;
}

} // namespace report::testing
