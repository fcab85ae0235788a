// The engine's shared routines: raising its exception and mixing shades.
#include "ReportDefs.h"

#include <algorithm>
#include <cmath>

namespace report {

void RaiseReportError(const std::string& message)
{
    throw EVeveviVevidev(message);
}

long RoundHalfEven(double value)
{
    // Exact halves go to the even neighbour: 2.5 gives 2*round(1.25) = 2, 3.5 gives 4 and -2.5
    // gives -2. Every other value uses plain rounding.
    const double nearest = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return static_cast<long>(2.0 * std::round(value / 2.0));
    return static_cast<long>(nearest);
}

TColor ShadeToColor(TColor color, std::uint8_t shade)
{
    // The colour is mixed toward white with integer arithmetic: a shade of 60 gives k = 40, so a
    // part of 100 becomes 100 + 155*40/100 = 162.
    const int k = 100 - std::min<int>(shade, 100);
    const foundation::RGBParts c = foundation::SplitRGB(foundation::ColorToRGB(color));
    const auto mix = [k](int part) { return part + (255 - part) * k / 100; };
    return foundation::RGB(mix(c.red), mix(c.green), mix(c.blue));
}

} // namespace report
