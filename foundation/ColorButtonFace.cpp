// Colour-button faces: frames, tabs, ellipse, glass, game and gradient styles.
#include "foundation/ColorButtonFace.h"

#include "foundation/Gradient.h"

#include <QPoint>
#include <array>

namespace foundation {

namespace {

using platform::GdiCanvas;
using platform::GdiRect;

TColor L(TColor c, int n) { return LightenColor(c, n); }
TColor D(TColor c, int n) { return DarkenColor(c, n); }

// Four bevel shades of the face colour; shadesFor swaps light and dark between the raised and
// pressed looks.
struct Shades {
    TColor A, Bc, Cc, Dc;
};

Shades shadesFor(TColor c, bool pressed)
{
    if (pressed)
        return {D(c, 48), L(c, 48), L(c, 64), D(c, 96)};
    return {L(c, 60), D(c, 48), D(c, 100), L(c, 12)};
}

void solidPen(GdiCanvas& canvas, TColor color, int width = 1)
{
    canvas.pen().color = ToQColor(color);
    canvas.pen().width = width;
    canvas.pen().style = Qt::SolidLine;
    canvas.pen().mode = platform::PenMode::Copy;
}

void solidBrush(GdiCanvas& canvas, TColor color)
{
    canvas.brush().clear = false;
    canvas.brush().pattern = QImage();
    canvas.brush().color = ToQColor(color);
}

void fill(GdiCanvas& canvas, const GdiRect& r, TColor color)
{
    solidBrush(canvas, color);
    canvas.fillRect(r);
}

void line(GdiCanvas& canvas, TColor color, QPoint from, QPoint to)
{
    solidPen(canvas, color);
    canvas.moveTo(from.x(), from.y());
    canvas.lineTo(to.x(), to.y());
}

template <std::size_t N>
void polyline(GdiCanvas& canvas, TColor color, const std::array<QPoint, N>& points)
{
    solidPen(canvas, color);
    canvas.polyline(points);
}

void frame3D(GdiCanvas& canvas, GdiRect& r, TColor top, TColor bottom)
{
    canvas.frame3D(r, ToQColor(top), ToQColor(bottom), 1);
}

void outline(GdiCanvas& canvas, TColor color, const GdiRect& r)
{
    solidPen(canvas, color);
    canvas.brush().clear = true;
    canvas.rectangle(r);
}

void drawWin31(GdiCanvas& canvas, GdiRect r, bool pressed, TColor c)
{
    // A dark outline filled with the face colour. The four corner pixels are repainted in the face
    // colour, which rounds the corners off.
    solidPen(canvas, D(c, 126));
    solidBrush(canvas, c);
    canvas.rectangle(r);
    const QColor face = ToQColor(c);
    canvas.setPixel(r.left, r.top, face);
    canvas.setPixel(r.left, r.bottom - 1, face);
    canvas.setPixel(r.right - 1, r.top, face);
    canvas.setPixel(r.right - 1, r.bottom - 1, face);
    r = r.inflated(-1);
    // Up, a two-pixel bevel sits inside the outline; pressed, only a dark line runs along the left
    // and top edges.
    if (!pressed)
        canvas.frame3D(r, ToQColor(L(c, 48)), ToQColor(D(c, 48)), 2);
    else
        polyline(canvas, D(c, 48), std::array<QPoint, 3>{{{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}}});
}

void drawNew(GdiCanvas& canvas, GdiRect r, const Shades& s, TColor c)
{
    // The outer frame comes first, then the inner one on the rect as the first call leaves it.
    fill(canvas, r, c);
    frame3D(canvas, r, s.Dc, s.Cc);
    frame3D(canvas, r, s.A, s.Bc);
}

void drawEllipse(GdiCanvas& canvas, const GdiRect& r, bool pressed, const Shades& s, TColor c)
{
    canvas.pen().style = Qt::NoPen;
    solidBrush(canvas, c);
    // The oval sits 2 pixels inside the face. The split points are fifths of the right and bottom
    // edges: for 25 x 25 they are (20, 5) and (5, 20), dividing the oval along that diagonal.
    const GdiRect oval{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    canvas.ellipse(oval);
    const int p = r.right / 5, q = r.bottom / 5;
    const QPoint upper(4 * p, q), lower(p, 4 * q);
    // Each pair of arcs between the same two points covers opposite halves. Wide outer shades go
    // first, then thin inner ones on top, and pressed swaps the shades of the second half.
    solidPen(canvas, s.A, 2);
    canvas.arc(oval, upper, lower);
    solidPen(canvas, pressed ? s.Cc : s.Bc, 2);
    canvas.arc(oval, lower, upper);
    solidPen(canvas, s.Dc, 1);
    canvas.arc(oval, upper, lower);
    solidPen(canvas, pressed ? s.Bc : s.Cc, 1);
    canvas.arc(oval, lower, upper);
}

void drawTab(GdiCanvas& canvas, const GdiRect& r, bool pressed, TColor c)
{
    const int L0 = r.left, T = r.top, R = r.right, B = r.bottom;
    fill(canvas, r, c);
    // Two light lines trace the left side and the top with corners cut by 2 pixels, and two dark
    // lines the right side; the bottom stays open.
    polyline(canvas, L(c, 24), std::array<QPoint, 5>{{{L0, B - 2}, {L0, T + 2}, {L0 + 2, T}, {R - 2, T}, {R, T + 2}}});
    polyline(canvas, L(c, 64),
             std::array<QPoint, 5>{{{L0 + 1, B - 3}, {L0 + 1, T + 3}, {L0 + 3, T + 1}, {R - 3, T + 1}, {R - 1, T + 3}}});
    line(canvas, D(c, 48), {R - 2, B - 4}, {R - 2, T + 4});
    line(canvas, D(c, 128), {R - 1, B - 3}, {R - 1, T + 3});
    // Only an unpressed tab gets the light line near its bottom.
    if (!pressed)
        line(canvas, L(c, 64), {L0, B - 2}, {R, B - 2});
}

void drawSideDownTab(GdiCanvas& canvas, const GdiRect& r, bool pressed, TColor c)
{
    const int L0 = r.left, T = r.top, R = r.right, B = r.bottom;
    fill(canvas, r, c);
    // The tab turned over: cut corners at the bottom, a light left side, dark bottom and right,
    // and a dark line near the top when unpressed.
    polyline(canvas, L(c, 24), std::array<QPoint, 3>{{{L0, T + 2}, {L0, B - 2}, {L0 + 2, B}}});
    polyline(canvas, L(c, 64), std::array<QPoint, 3>{{{L0 + 1, T + 3}, {L0 + 1, B - 3}, {L0 + 3, B - 1}}});
    polyline(canvas, D(c, 48),
             std::array<QPoint, 5>{{{L0 + 2, B - 4}, {L0 + 4, B - 2}, {R - 4, B - 2}, {R - 2, B - 4}, {R - 2, T + 3}}});
    polyline(canvas, D(c, 128),
             std::array<QPoint, 5>{{{L0 + 1, B - 3}, {L0 + 3, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}}});
    if (!pressed)
        line(canvas, D(c, 64), {L0, T + 2}, {R, T + 2});
}

void drawGlass(GdiCanvas& canvas, const GdiRect& r, bool pressed, TColor c)
{
    const int L0 = r.left, T = r.top, R = r.right, B = r.bottom;
    // White fill. Unpressed, the dark shadow runs along the bottom and right with two outlines
    // inside. Pressed, the outlines change places and the shadow moves to the top-left.
    fill(canvas, r, clWhite);
    if (!pressed) {
        polyline(canvas, D(c, 128), std::array<QPoint, 3>{{{L0, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}}});
        outline(canvas, D(c, 64), {L0, T, R - 1, B - 1});
        outline(canvas, c, {L0 + 1, T + 1, R - 2, B - 2});
    } else {
        outline(canvas, D(c, 64), {L0 + 1, T + 1, R - 1, B - 1});
        outline(canvas, c, {L0, T, R, B});
        polyline(canvas, D(c, 128), std::array<QPoint, 3>{{{R - 2, T + 2}, {L0 + 2, T + 2}, {L0 + 2, B - 2}}});
    }
}

void drawGame(GdiCanvas& canvas, const GdiRect& g, bool pressed, TColor c)
{
    canvas.pen().style = Qt::NoPen;
    solidBrush(canvas, c);
    // A rounded fill, then eight 2-pixel edges of an octagon with 3-pixel cut corners; the ninth
    // point repeats the first to close it.
    canvas.roundRect(g, 3, 3);
    const std::array<QPoint, 9> octagon{{{g.right, g.top + 3},
                                         {g.right - 3, g.top},
                                         {g.left + 3, g.top},
                                         {g.left, g.top + 3},
                                         {g.left, g.bottom - 3},
                                         {g.left + 3, g.bottom},
                                         {g.right - 3, g.bottom},
                                         {g.right, g.bottom - 3},
                                         {g.right, g.top + 3}}};
    // Edges run in the order top-right corner, top, top-left corner, left, bottom-left corner,
    // bottom, bottom-right corner, right. Unpressed, top and left are light and bottom and right
    // dark; pressed reverses them.
    const std::array<TColor, 8> sides = pressed
        ? std::array<TColor, 8>{L(c, 24), D(c, 48), D(c, 64), D(c, 48), L(c, 24), L(c, 48), L(c, 64), L(c, 48)}
        : std::array<TColor, 8>{D(c, 24), L(c, 48), L(c, 64), L(c, 48), D(c, 24), D(c, 48), D(c, 64), D(c, 48)};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        solidPen(canvas, sides[i], 2);
        canvas.moveTo(octagon[i].x(), octagon[i].y());
        canvas.lineTo(octagon[i + 1].x(), octagon[i + 1].y());
    }
}

void drawGradient(GdiCanvas& canvas, GdiRect r, bool pressed, TColor c)
{
    // The frame uses a rect one pixel short on the right and bottom, and the gradient one pixel
    // shorter still. Pressed swaps the frame's light and dark sides.
    r.right -= 1;
    r.bottom -= 1;
    if (pressed)
        frame3D(canvas, r, D(c, 96), L(c, 24));
    else
        frame3D(canvas, r, L(c, 24), D(c, 96));
    r.right -= 1;
    r.bottom -= 1;
    if (pressed) {
        // Pressed runs from the face colour to darker; unpressed starts a little lighter. The
        // count passed is one less than the number of colours in each case.
        const TColor colors[] = {c, D(c, 24), D(c, 64)};
        GradientFill(canvas, r, colors, 2, GradientDirection::TopToBottom, 2);
    } else {
        const TColor colors[] = {L(c, 24), c, D(c, 24), D(c, 48)};
        GradientFill(canvas, r, colors, 3, GradientDirection::TopToBottom, 2);
    }
}

// How far the glyph and caption sit inside the face for each style; a pressed face adds one more
// pixel.
int insetOf(TColorButtonStyle style)
{
    switch (style) {
    case bsWin31:
    case bsGlass:
    case bsGame:
        return 3;
    case bsHotFrame:
    case bsFlat:
        return 1;
    default:
        return 2;
    }
}

} // namespace

GdiRect DrawColorButtonFace(GdiCanvas& canvas, const GdiRect& face, TColorButtonStyle style,
                            bool designMode, bool pressed, bool hot, TColor color)
{
    const TColor c = ColorToRGB(color);
    const Shades s = shadesFor(c, pressed);
    GdiRect bounds = face;
    switch (style) {
    case bsWin31: drawWin31(canvas, face, pressed, c); break;
    case bsEllipse: drawEllipse(canvas, face, pressed, s, c); break;
    case bsTab: drawTab(canvas, face, pressed, c); break;
    case bsHotFrame:
        // The hot-frame style draws nothing but a frame, and only when hot, pressed or in design
        // mode.
        if (hot || pressed || designMode) {
            GdiRect r = face;
            frame3D(canvas, r, s.A, s.Cc);
        }
        break;
    case bsSideDownTab: drawSideDownTab(canvas, face, pressed, c); break;
    case bsGlass: drawGlass(canvas, face, pressed, c); break;
    case bsFlat: {
        GdiRect r = face;
        // One bevel, then the face filled inside the rect as the bevel leaves it.
        frame3D(canvas, r, s.A, s.Bc);
        fill(canvas, r, c);
        break;
    }
    case bsGame:
        // The game face is drawn one pixel in at the left and top and two at the right and bottom,
        // and the content rect is inset from that. A 25 x 25 face pressed gives {1,1,23,23},
        // shrunk by 4 to {5,5,19,19}.
        bounds = {face.left + 1, face.top + 1, face.right - 2, face.bottom - 2};
        drawGame(canvas, bounds, pressed, c);
        break;
    case bsGradient: drawGradient(canvas, face, pressed, c); break;
    case bsNew:
    // The owner-draw style gets the same face as bsNew.
    case bsOwnerDraw: drawNew(canvas, face, s, c); break;
    }
    canvas.pen().width = style == bsGame ? 2 : 1; // the game style leaves its wide pen behind
    const int inset = insetOf(style) + (pressed ? 1 : 0);
    return bounds.inflated(-inset);
}

} // namespace foundation
