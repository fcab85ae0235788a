// The agency's own logo on the receipt, drawn for this library.
#include "client/receipt/ReceiptLogo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace client {

namespace {

// 5.9 x 2.3 cm at 192 pixels per inch.
constexpr int Width = 446;
constexpr int Height = 174;

const QColor AgencyBlue(0, 51, 153);
const QColor AgencyGold(230, 168, 23);

// A blue disc with three rising bars and a gold arc under them: support that makes research grow.
void emblem(QPainter& p)
{
    const QRectF disc(10, 10, 154, 154);
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, AgencyBlue.lighter(135));
    fill.setColorAt(1, AgencyBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);

    p.setBrush(Qt::white);
    const double bottom = 118;
    const double bars[][2] = {{48, 28}, {76, 50}, {104, 74}};
    for (const auto& bar : bars)
        p.drawRoundedRect(QRectF(bar[0], bottom - bar[1], 20, bar[1]), 3, 3);

    QPainterPath arc;
    arc.moveTo(36, 130);
    arc.quadTo(87, 150, 138, 118);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AgencyGold, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
}

void wordmark(QPainter& p)
{
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(104);
    name.setBold(true);
    p.setFont(name);
    p.setPen(AgencyBlue);
    p.drawText(QRectF(180, 4, Width - 184, 116), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tirn"));

    p.setPen(QPen(AgencyGold, 5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(184, 122), QPointF(Width - 12, 122));

    // As large as the rule under the name is long, whatever the face that stands in for it.
    const QString mottoText = QStringLiteral("Agência Nacional de Fomento");
    const double mottoWidth = Width - 12 - 184;
    QFont motto(QStringLiteral("Liberation Sans"));
    for (int pixels = 22; pixels > 8; --pixels) {
        motto.setPixelSize(pixels);
        if (QFontMetricsF(motto).horizontalAdvance(mottoText) <= mottoWidth)
            break;
    }
    p.setFont(motto);
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRectF(184, 130, mottoWidth, 36), Qt::AlignLeft | Qt::AlignVCenter, mottoText);
}

QImage drawLogo()
{
    QImage logo(Width, Height, QImage::Format_RGB32);
    logo.fill(Qt::white);
    logo.setDotsPerMeterX(7559); // 192 pixels per inch
    logo.setDotsPerMeterY(7559);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    emblem(p);
    wordmark(p);
    return logo;
}

} // namespace

const QImage& ReceiptLogoBitmap()
{
    static const QImage logo = drawLogo();
    return logo;
}

} // namespace client
