// The engine's shared routines: raising its exception and mixing shades.
#include "ReportDefs.h"

#include <algorithm>

namespace report {

void RaiseReportError(const std::string& message)
{
    throw EVeveviVevidev(message);
}

TColor ShadeToColor(TColor color, std::uint8_t shade)
{
    const int k = 100 - std::min<int>(shade, 100);
    const foundation::RGBParts c = foundation::SplitRGB(foundation::ColorToRGB(color));
    const auto mix = [k](int part) { return part + (255 - part) * k / 100; };
    return foundation::RGB(mix(c.red), mix(c.green), mix(c.blue));
}

} // namespace report
