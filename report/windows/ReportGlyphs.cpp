// The report windows' button glyphs: magnifiers, pages, arrows, printer, diskette, door and folder, drawn with a painter.
#include "ReportGlyphs.h"

#include "foundation/MessageArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <map>

namespace report {

namespace {

const QColor Ink(40, 40, 40);
const QColor Blue(30, 90, 200);
const QColor Green(20, 140, 60);
const QColor Paper(255, 255, 255);

using Drawing = std::function<void(QPainter&)>;

// Draws a white rectangle with a 1-unit ink outline; all coordinates here are in the 16 x 16 units
// that drawn sets up, and the half-unit edges such as 4.5 centre the 1-wide pen on a pixel row at
// scale 1.
void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(r);
}

// The handle is drawn first so the filled lens covers its inner end; the lens is centred at (6.5,
// 6.5) with radius 5, the horizontal bar alone makes the minus, and plus adds the vertical bar
// through the same centre.
void magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(Ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(QPen(Ink, 1.3));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    p.setPen(QPen(Blue, 1.6));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

// Fills a triangle whose tip is at tip and whose 6-unit base lies dx units before it; a negative
// dx points it left, so tip (0.5, 8) with dx -3.5 puts the base at x = 4.
void arrowHead(QPainter& p, QPointF tip, double dx, const QColor& colour)
{
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip.x() - dx, tip.y() - 3);
    head.lineTo(tip.x() - dx, tip.y() + 3);
    head.closeSubpath();
    p.fillPath(head, colour);
}

// Pointing right puts the tip at x = 12 and the base at x = 5; pointing left mirrors that to tip 4
// and base 11. With toEnd a bar is added just past the tip, spanning 12.5 to 14 on the right or 2
// to 3.5 on the left.
void triangle(QPainter& p, bool right, bool toEnd)
{
    QPainterPath path;
    const double tip = right ? 12 : 4, back = right ? 5 : 11;
    path.moveTo(tip, 8);
    path.lineTo(back, 2.5);
    path.lineTo(back, 13.5);
    path.closeSubpath();
    p.setPen(QPen(Green.darker(140), 1));
    p.setBrush(Green);
    p.drawPath(path);
    if (toEnd)
        p.fillRect(QRectF(right ? 12.5 : 2, 2.5, 1.5, 11), Green.darker(140));
}

// The sheet at the top is drawn before the grey body, so the body covers the sheet's lower part;
// the output sheet and the green light are drawn over the body.
void printer(QPainter& p)
{
    page(p, QRectF(4.5, 1.5, 7, 5));
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    page(p, QRectF(4.5, 10.5, 7, 4));
    p.fillRect(QRectF(11.5, 8, 1.5, 1.2), Green);
}

// Built once, on the first call, as a function-local static; its keys are the names ReportGlyph
// looks up, and "Print" and "Printer" share the same drawing.
const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table{
        {"ZoomIn", [](QPainter& p) { magnifier(p, true); }},
        {"ZoomOut", [](QPainter& p) { magnifier(p, false); }},
        {"ZoomPageWidth",
         [](QPainter& p) {
             page(p, QRectF(3.5, 1.5, 9, 13));
             p.setPen(QPen(Blue, 1.3));
             p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
             arrowHead(p, QPointF(15.5, 8), 3.5, Blue);
             arrowHead(p, QPointF(0.5, 8), -3.5, Blue);
         }},
        {"ZoomPage",
         [](QPainter& p) {
             p.setPen(QPen(Blue, 1.2));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.5, 0.5, 15, 15));
             page(p, QRectF(4.5, 3.5, 7, 9));
             p.setPen(QPen(Ink, 0.8));
             for (double y : {6.0, 8.0, 10.0})
                 p.drawLine(QPointF(6, y), QPointF(10, y));
         }},
        {"PrevPage", [](QPainter& p) { triangle(p, false, false); }},
        {"NextPage", [](QPainter& p) { triangle(p, true, false); }},
        {"FirstPage", [](QPainter& p) { triangle(p, false, true); }},
        {"LastPage", [](QPainter& p) { triangle(p, true, true); }},
        {"Print", printer},
        {"Save",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Blue);
             QPainterPath disk;
             // The diskette outline cuts the top-right corner from (12, 1.5) to (14.5, 4).
             disk.moveTo(1.5, 1.5);
             disk.lineTo(12, 1.5);
             disk.lineTo(14.5, 4);
             disk.lineTo(14.5, 14.5);
             disk.lineTo(1.5, 14.5);
             disk.closeSubpath();
             p.drawPath(disk);
             page(p, QRectF(4.5, 1.5, 7, 5));
             p.fillRect(QRectF(9, 2.5, 1.5, 3), Ink);
             p.setBrush(QColor(200, 200, 210));
             p.drawRect(QRectF(4.5, 9.5, 7, 5));
         }},
        {"Printer", printer},
        {"Done",
         [](QPainter& p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(150, 100, 50));
             p.drawRect(QRectF(2.5, 1.5, 8, 13));
             p.fillRect(QRectF(8, 7.5, 1.5, 1.5), QColor(240, 200, 60));
             p.setPen(QPen(QColor(200, 30, 30), 1.6));
             p.drawLine(QPointF(9, 11.5), QPointF(13.5, 11.5));
             arrowHead(p, QPointF(16, 11.5), 3.5, QColor(200, 30, 30));
         }},
        {"Folder",
         [](QPainter& p) {
             p.setPen(QPen(QColor(150, 110, 20), 1));
             p.setBrush(QColor(250, 210, 90));
             QPainterPath folder;
             folder.moveTo(1.5, 13.5);
             folder.lineTo(1.5, 3.5);
             folder.lineTo(6, 3.5);
             folder.lineTo(7.5, 5);
             folder.lineTo(14.5, 5);
             folder.lineTo(14.5, 13.5);
             folder.closeSubpath();
             p.drawPath(folder);
         }},
    };
    return table;
}

// The message window's glyphs keep their ground colour in the bottom-left pixel.
QPixmap messageGlyph(const char* name)
{
    // Converting to ARGB32 gives each pixel an alpha channel, so matching pixels can be cleared.
    // Every pixel equal to the ground colour becomes transparent, inside the picture as well as
    // around it.
    QImage glyph = foundation::MessageButtonGlyph(name).convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (glyph.pixel(x, y) == ground)
                glyph.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(glyph);
}

// The pixmap is 16 * scale pixels square and the painter is scaled by the same factor, so each
// drawing works in 16 x 16 units. The device pixel ratio makes a 32 x 32 pixmap at scale 2 count
// as the same 16 x 16 logical size.
QPixmap drawn(const Drawing& draw, int scale)
{
    QPixmap pixmap(16 * scale, 16 * scale);
    // A new QPixmap's content is undefined, so it is cleared to transparent before anything is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    draw(p);
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

// OK and Cancel come from the message window's art rather than the drawing table; any other name
// missing from the table gives a null QIcon.
QIcon ReportGlyph(const QString& name)
{
    if (name == "OK")
        return QIcon(messageGlyph("BTN_OK"));
    if (name == "Cancel")
        return QIcon(messageGlyph("BTN_CANCEL"));
    const auto found = drawings().find(name);
    if (found == drawings().end())
        return {};
    QIcon icon;
    // Both resolutions go into one icon so Qt can take the 2x form on high-density screens.
    icon.addPixmap(drawn(found->second, 1));
    icon.addPixmap(drawn(found->second, 2));
    return icon;
}

} // namespace report
