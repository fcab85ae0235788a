// Where a printed page has ink: the pixel checks of the report tests.
#pragma once

#include <QImage>
#include <QRect>

namespace report::testing {

inline bool IsInk(const QImage& page, int x, int y)
{
    return qGray(page.pixel(x, y)) < 128;
}

// The smallest rectangle holding every pixel darker than mid grey within `area` (the whole page
// when null).
inline QRect InkOf(const QImage& page, QRect area = {})
{
    if (area.isNull())
        area = page.rect();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsInk(page, x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace report::testing
