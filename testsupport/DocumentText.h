// The text of an HTML document as a reader sees it, for checks of what a document says.
#pragma once

#include <QFile>
#include <QString>
#include <QTextDocument>

namespace testsupport {

// Its text without markup, every run of white space one blank; empty when it cannot be read.
inline QString documentText(const QString& htmlFile)
{
    QFile html(htmlFile);
    if (!html.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html.readAll()));
    return document.toPlainText().simplified();
}

} // namespace testsupport
