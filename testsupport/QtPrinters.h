// How a failed check prints the Qt values it names: as their texts and numbers, where GoogleTest
// would show the bytes of a type it has no printer for ("8-byte object <A9-01 00-00 ...>"). Each
// test program that links the common test main reads this header first (testsupport/CMakeLists.txt):
// GoogleTest finds these beside the values' own types, whatever the test file includes.
#pragma once

#include <QChar>
#include <QColor>
#include <QHashFunctions>
#include <QImage>
#include <QMetaEnum>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <gtest/gtest-printers.h>

#include <cstdio>
#include <ostream>

// Quoted, its letters as they read ("Ofício"), its quotes, backslashes and control characters
// escaped as in C.
inline void PrintTo(const QString& text, std::ostream* out)
{
    QString escaped;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'"' || code == u'\\')
            escaped += QLatin1Char('\\') + QString(c);
        else if (code == u'\n')
            escaped += QLatin1String("\\n");
        else if (code == u'\r')
            escaped += QLatin1String("\\r");
        else if (code == u'\t')
            escaped += QLatin1String("\\t");
        else if (code < 0x20 || code == 0x7F)
            escaped += QString::asprintf("\\x%02X", static_cast<unsigned>(code));
        else
            escaped += c;
    }
    *out << '"' << escaped.toStdString() << '"';
}

inline void PrintTo(QChar c, std::ostream* out)
{
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.unicode()));
    PrintTo(QString(c), out);
    *out << " (" << code << ")";
}

inline void PrintTo(const QUrl& url, std::ostream* out)
{
    PrintTo(url.toString(), out);
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << ", " << size.height() << ")";
}

inline void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << "QSizeF(" << size.width() << ", " << size.height() << ")";
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "QPoint(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << "QPointF(" << point.x() << ", " << point.y() << ")";
}

// The corner, then the size, as Qt's own debug output writes a rectangle.
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "QRectF(" << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

// #AARRGGBB, the alpha first, so a colour that differs only in its alpha shows where.
inline void PrintTo(const QColor& color, std::ostream* out)
{
    if (!color.isValid())
        *out << "QColor(invalid)";
    else
        *out << "QColor(" << color.name(QColor::HexArgb).toStdString() << ")";
}

// Its size, format and pixel ratio, and a digest of its pixels, so two images of one size that
// differ do not print alike.
inline void PrintTo(const QImage& image, std::ostream* out)
{
    if (image.isNull()) {
        *out << "QImage(null)";
        return;
    }
    size_t digest = 0;
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        digest = qHashBits(image.constScanLine(y), size_t(rowBytes), digest);
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016zx", digest);
    const char* format = QMetaEnum::fromType<QImage::Format>().valueToKey(image.format());
    *out << "QImage(" << image.width() << "x" << image.height() << ", " << (format ? format : "an unknown format")
         << ", pixel ratio " << image.devicePixelRatio() << ", pixels " << hex << ")";
}

inline void PrintTo(const QObject& object, std::ostream* out)
{
    *out << object.metaObject()->className() << " ";
    PrintTo(object.objectName(), out);
}
