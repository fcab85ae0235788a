// What a widget paints by itself: the ellipses it fills and the pictures it draws, in its logical pixels.
#pragma once

#include <QImage>
#include <QRectF>
#include <vector>

class QWidget;

namespace testsupport {

struct DrawnPicture {
    QImage image;                   // as it was drawn, with its own device pixel ratio
    QRectF target;                  // where it went
    QRectF source;                  // the part of the image drawn there, in its pixels
    std::size_t ellipsesBefore = 0; // how many filled ellipses were drawn before it
};

struct WidgetDrawing {
    std::vector<QRectF> filledEllipses;
    std::vector<DrawnPicture> pictures;
};

// Paints the widget alone, without its background and children, and records what it drew.
WidgetDrawing recordDrawing(const QWidget& widget);

} // namespace testsupport
