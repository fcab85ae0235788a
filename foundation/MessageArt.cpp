// The message icons, the round buttons' glyphs and the logo, drawn for this program.
#include "foundation/MessageArt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>

namespace foundation {

namespace {

// kGlyph is the logical side of every button glyph. kGlyphGround is the key colour that
// KeyedButtonGlyph writes into faint pixels and into the bottom-left pixel.
constexpr int kGlyph = 18;
constexpr QRgb kGlyphGround = qRgb(255, 0, 255);

// Sets the painter's font and pen before drawing, so anything drawn afterwards with the same
// painter inherits them. The size is in the painter's logical pixels, so it scales with the
// image's device pixel ratio.
void symbol(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixels)
{
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The shared round body of the 32-pixel icons. The gradient's centre (12, 11) sits up and left of
// the disc's centre (16, 16), and the outline uses the outer colour darkened by a factor of 1.3.
void disc(QPainter& p, const QColor& inner, const QColor& outer)
{
    QRadialGradient fill(QPointF(12, 11), 18);
    fill.setColorAt(0, inner);
    fill.setColorAt(1, outer);
    p.setBrush(fill);
    p.setPen(QPen(outer.darker(130), 1.2));
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
}

// The triangle spans almost the whole 32 x 32 icon. The "!" is centred in a box starting at y 8,
// which drops it into the triangle's wider lower part.
void warning(QPainter& p)
{
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    QLinearGradient fill(0, 2, 0, 29);
    fill.setColorAt(0, QColor(255, 236, 120));
    fill.setColorAt(1, QColor(240, 180, 20));
    p.setBrush(fill);
    p.setPen(QPen(QColor(150, 100, 0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(triangle);
    symbol(p, QRectF(0, 8, 32, 22), "!", Qt::black, 19);
}

void error(QPainter& p)
{
    disc(p, QColor(255, 110, 100), QColor(200, 20, 20));
    p.setPen(QPen(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

// The octagon's corners lie at 22.5 + 45·i degrees, on a radius of 9 around (22, 22). Starting
// half a step off the axis gives it flat top, bottom and sides, and it overlaps the window's
// lower-right corner.
void errorWindows(QPainter& p)
{
    // A program window with a red stop mark: a failure reported by the system itself.
    p.setPen(QPen(QColor(60, 60, 90), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(1.5, 3.5, 26, 21));
    p.fillRect(QRectF(2, 4, 25, 5), QColor(40, 80, 170));
    QPolygonF stop;
    for (int i = 0; i < 8; ++i) {
        const double a = (22.5 + 45.0 * i) * 3.14159265 / 180.0;
        stop << QPointF(22 + 9 * std::cos(a), 22 + 9 * std::sin(a));
    }
    p.setBrush(QColor(210, 30, 30));
    p.setPen(QPen(QColor(130, 0, 0), 1));
    p.drawPolygon(stop);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(25, 25));
    p.drawLine(QPointF(25, 19), QPointF(19, 25));
}

void information(QPainter& p)
{
    disc(p, QColor(140, 190, 255), QColor(20, 80, 190));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(14, 7, 4.2, 4.2));
    p.drawRoundedRect(QRectF(14, 13.5, 4.2, 12), 1.5, 1.5);
}

void confirmation(QPainter& p)
{
    disc(p, QColor(150, 220, 160), QColor(20, 130, 60));
    symbol(p, QRectF(0, 1, 32, 30), "?", Qt::white, 22);
}

// The tail path is united with the rounded rectangle so a single outline runs around both. The
// third text line stops at x 18 instead of 24.
void mensagem(QPainter& p)
{
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(2.5, 3.5, 27, 19), 5, 5);
    QPainterPath tail;
    tail.moveTo(8, 21);
    tail.lineTo(6, 29);
    tail.lineTo(15, 21.5);
    balloon = balloon.united(tail);
    p.setBrush(QColor(255, 255, 235));
    p.setPen(QPen(QColor(40, 90, 160), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(balloon);
    p.setPen(QPen(QColor(40, 90, 160), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (int y : {9, 13, 17})
        p.drawLine(QPointF(8, y), QPointF(y == 17 ? 18 : 24, y));
}

using Painter = std::function<void(QPainter&)>;

// Creates the image at size × ratio device pixels but paints in size logical units, so the fixed
// coordinates in every painter fit any ratio. For example, 18 at ratio 2 gives a 36 x 36 image
// drawn in an 18-unit space. It starts transparent so KeyedButtonGlyph can pick out untouched
// pixels by their alpha.
QImage paint(int size, const Painter& draw, qreal ratio = 1)
{
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return image;
}

// dx shifts the whole tick sideways, so the doubled glyphs can lay two ticks side by side.
void check(QPainter& p, const QColor& colour, double dx = 0)
{
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{3.5 + dx, 9.5}, {7 + dx, 13.5}, {14.5 + dx, 4.5}};
    p.drawPolyline(tick, 3);
}

// size is the cross's side. The default 9 spans 4.5 to 13.5, centring it in the 18-unit glyph,
// while dx and dy move it and a smaller size shrinks it.
void cross(QPainter& p, const QColor& colour, double dx = 0, double size = 9, double dy = 0)
{
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5 + dx, 4.5 + dy), QPointF(4.5 + dx + size, 4.5 + dy + size));
    p.drawLine(QPointF(4.5 + dx + size, 4.5 + dy), QPointF(4.5 + dx, 4.5 + dy + size));
}

const QColor kGreen(30, 140, 50), kRed(200, 30, 30), kBlue(30, 80, 180), kGrey(80, 80, 80);

// Built once on first use. The keys are upper case because MessageButtonGlyph upper-cases the name
// before looking it up.
const std::map<QString, Painter>& glyphPainters()
{
    static const std::map<QString, Painter> painters{
        {"BTN_YES", [](QPainter& p) { check(p, kGreen); }},
        {"BTN_NO", [](QPainter& p) {
             p.setPen(QPen(kRed, 2.2));
             p.drawEllipse(QRectF(3, 3, 12, 12));
             p.drawLine(QPointF(5, 13), QPointF(13, 5));
         }},
        {"BTN_OK", [](QPainter& p) { check(p, kBlue); }},
        {"BTN_CANCEL", [](QPainter& p) { cross(p, kRed); }},
        {"BTN_RETRY", [](QPainter& p) {
             p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
             // Qt measures arc angles in sixteenths of a degree. The arc starts at 60° and spans
             // 280°, leaving an 80° gap at the upper right where the arrow head is drawn.
             p.drawArc(QRectF(3.5, 3.5, 11, 11), 60 * 16, 280 * 16);
             const QPointF head[] = {{10.5, 1.5}, {14.5, 4.5}, {10, 7}};
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             p.drawPolygon(head, 3);
         }},
        {"BTN_ABORT", [](QPainter& p) {
             p.setBrush(kRed);
             p.setPen(Qt::NoPen);
             p.drawRoundedRect(QRectF(4, 4, 10, 10), 1.5, 1.5);
         }},
        {"BTN_IGNORE", [](QPainter& p) {
             p.setPen(QPen(kGrey, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(3, 9), QPointF(14, 9));
             const QPointF head[] = {{10, 5}, {14, 9}, {10, 13}};
             p.drawPolyline(head, 3);
         }},
        {"BTN_ALL", [](QPainter& p) {
             p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
             for (double y : {4.5, 9.0, 13.5})
                 p.drawLine(QPointF(4, y), QPointF(14, y));
         }},
        {"BTN_NOTOALL", [](QPainter& p) {
             // Two 7-wide crosses, the lighter one drawn first and 5 units to the left, so the
             // darker one overlaps it.
             cross(p, kRed.lighter(130), -2, 7);
             cross(p, kRed, 3, 7);
         }},
        {"BTN_YESTOALL", [](QPainter& p) {
             // As with BTN_NOTOALL, the lighter tick is drawn first, 4 units to the left, and lies
             // behind the darker one.
             check(p, kGreen.lighter(140), -2.5);
             check(p, kGreen, 1.5);
         }},
        {"BTN_HELP", [](QPainter& p) { symbol(p, QRectF(0, 0, kGlyph, kGlyph), "?", kBlue, 16); }},
        {"BTN_DETALHES", [](QPainter& p) {
             p.setPen(QPen(kGrey, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             const QPointF down[] = {{4, 6}, {9, 11}, {14, 6}};
             p.drawPolyline(down, 3);
         }},
        {"BTN_ENVIAR", [](QPainter& p) {
             // An envelope going off to the right.
             p.setBrush(QColor(255, 255, 240));
             p.setPen(QPen(kBlue, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawRect(QRectF(1.5, 7.5, 11, 8));
             const QPointF flap[] = {{1.5, 7.5}, {7, 12}, {12.5, 7.5}};
             p.drawPolyline(flap, 3);
             p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(8.5, 4), QPointF(16, 4));
             const QPointF head[] = {{13, 1.2}, {16, 4}, {13, 6.8}};
             p.drawPolyline(head, 3);
         }},
        {"BTN_RECIBO", [](QPainter& p) {
             // A printed receipt: a sheet with its lines and a torn edge.
             const QPointF sheet[] = {{3.5, 1.5},  {14.5, 1.5},  {14.5, 16.5}, {12.7, 15.2}, {10.9, 16.5},
                                      {9.1, 15.2}, {7.3, 16.5}, {5.5, 15.2},  {3.5, 16.5}};
             p.setBrush(QColor(255, 255, 250));
             p.setPen(QPen(kGrey, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolygon(sheet, 9);
             p.setPen(QPen(kBlue, 1.4, Qt::SolidLine, Qt::FlatCap));
             for (double y : {5.0, 8.0, 11.0})
                 p.drawLine(QPointF(6, y), QPointF(y == 11.0 ? 9.5 : 12, y));
             p.setPen(QPen(kGreen, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             const QPointF tick[] = {{9.5, 12}, {11, 13.5}, {13.5, 10.5}};
             p.drawPolyline(tick, 3);
         }},
        {"BTN_SAIR", [](QPainter& p) {
             // A door with an arrow leaving through it.
             p.setPen(QPen(kGrey, 1.2));
             p.setBrush(QColor(235, 235, 235));
             p.drawRect(QRectF(2.5, 1.5, 9, 15));
             const QPointF door[] = {{2.5, 1.5}, {8.5, 3.5}, {8.5, 16.5}, {2.5, 16.5}};
             p.setBrush(QColor(170, 110, 50));
             p.setPen(QPen(QColor(110, 60, 20), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolygon(door, 4);
             p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(10, 9), QPointF(16.5, 9));
             const QPointF head[] = {{13.8, 6.2}, {16.5, 9}, {13.8, 11.8}};
             p.drawPolyline(head, 3);
         }},
        {"BTN_FECHAR", [](QPainter& p) {
             // A window with its close mark.
             p.setPen(QPen(QColor(60, 60, 90), 1));
             p.setBrush(QColor(250, 250, 250));
             p.drawRect(QRectF(1.5, 2.5, 15, 13));
             p.fillRect(QRectF(2, 3, 14, 3.5), QColor(40, 80, 170));
             cross(p, kRed, 1.5, 6, 4);
         }},
        {"BTN_DETALHES2", [](QPainter& p) {
             p.setPen(QPen(kGrey, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             const QPointF up[] = {{4, 12}, {9, 7}, {14, 12}};
             p.drawPolyline(up, 3);
         }},
    };
    return painters;
}

} // namespace

// The name is upper-cased before the lookup, so case does not matter. Icons are always drawn at
// ratio 1, 32 x 32.
QImage MessageIcon(const QString& name)
{
    static const std::map<QString, Painter> painters{
        {"XICON_WARNING", warning},           {"XICON_ERROR", error},
        {"XICON_INFORMATION", information},   {"XICON_CONFIRMATION", confirmation},
        {"XICON_MENSAGEM", mensagem},         {"XICON_ERRORWINDOWS", errorWindows},
    };
    const auto it = painters.find(name.toUpper());
    return it == painters.end() ? QImage() : paint(32, it->second);
}

// Copies the art's device pixel ratio so the glyph keeps its logical size. Each pixel either
// becomes the key colour or is blended onto the grey ground by its alpha.
QImage KeyedButtonGlyph(const QImage& art)
{
    QImage bitmap(art.size(), QImage::Format_RGB32);
    bitmap.setDevicePixelRatio(art.devicePixelRatio());
    const QColor ground(212, 208, 200);
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QColor c = art.pixelColor(x, y);
            // Pixels with alpha below 96 of 255 become the key colour, which keeps faint
            // antialiasing fringes from showing as grey specks.
            if (c.alpha() < 96) {
                bitmap.setPixel(x, y, kGlyphGround);
                continue;
            }
            // Blends the pixel onto the ground by its alpha. A pixel with alpha 200 (a ≈ 0.784)
            // and red 30 gets red int(30·0.784 + 212·0.216) = int(23.5 + 45.8) = 69.
            const double a = c.alphaF();
            bitmap.setPixel(x, y, qRgb(int(c.red() * a + ground.red() * (1 - a)),
                                       int(c.green() * a + ground.green() * (1 - a)),
                                       int(c.blue() * a + ground.blue() * (1 - a))));
        }
    }
    // Written after the loop, so the bottom-left pixel holds the key colour whatever the art drew
    // in that corner.
    bitmap.setPixel(0, art.height() - 1, kGlyphGround);
    return bitmap;
}

// Looks the name up in upper case. Without a QGuiApplication the glyph is drawn at ratio 1.
QImage MessageButtonGlyph(const QString& name)
{
    const auto it = glyphPainters().find(name.toUpper());
    // Drawn for the sharpest screen, as icons are: a less sharp one shows it scaled down.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    return it == glyphPainters().end() ? QImage() : KeyedButtonGlyph(paint(kGlyph, it->second, ratio));
}

// The logo is created at size × ratio device pixels, while the text rectangle is given in logical
// size, so the text lands centred at any ratio.
QImage TirnLogo(QSize size, qreal ratio)
{
    QImage logo(size * ratio, QImage::Format_RGB32);
    logo.setDevicePixelRatio(ratio);
    logo.fill(QColor(0x00, 0x33, 0x99));
    QPainter p(&logo);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("Arial");
    // The font takes 4/7 of the logical height, at least 1 pixel; a height of 35 gives 20 pixels.
    font.setPixelSize(std::max(1, size.height() * 4 / 7));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QStringLiteral("Tirn"));
    return logo;
}

} // namespace foundation
