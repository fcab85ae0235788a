// The transfer window's once-a-second texts: speed and remaining time from byte counts alone.
#include "client/window/TransferSpeed.h"

#include <cmath>
#include <cstdio>

namespace client {

namespace {

std::string twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result(text);
    if (const auto point = result.find('.'); point != std::string::npos)
        result[point] = ',';
    return result;
}

} // namespace

std::string SpeedText(std::int64_t bytesInLastSecond)
{
    // Bytes in one second times 8 bits, over 1024: kilobits per second.
    // The limit applies to the speed as shown, so 99.99 shown is never turned into Mbits.
    double speed = static_cast<double>(bytesInLastSecond) / 128.0;
    if (std::round(speed * 100.0) <= 9999.0)
        return "(" + twoDecimals(speed) + " Kbits/segundo)";
    speed /= 1024.0;
    return "(" + twoDecimals(speed) + " Mbits/segundo)";
}

std::string RemainingTimeText(std::int64_t totalBytes, std::int64_t movedBytes, std::int64_t bytesInLastSecond)
{
    const std::int64_t seconds =
        totalBytes == movedBytes || bytesInLastSecond <= 0 ? 0 : (totalBytes - movedBytes) / bytesInLastSecond + 1;
    char text[64];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 3600 % 60));
    return text;
}

} // namespace client
