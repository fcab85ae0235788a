// The transfer window's once-a-second texts: speed and remaining time from byte counts alone.
#pragma once

#include <cstdint>
#include <string>

namespace client {

// "(v Kbits/segundo)" for the bytes moved in one second, or Mbits above 99.99 Kbits;
// two decimals and a comma, as the window always shows them.
std::string SpeedText(std::int64_t bytesInLastSecond);

// "hh:mm:ss" left at this second's pace (bytesInLastSecond > 0); "00:00:00" when all is moved.
std::string RemainingTimeText(std::int64_t totalBytes, std::int64_t movedBytes, std::int64_t bytesInLastSecond);

} // namespace client
