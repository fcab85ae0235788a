// When the transfer window paints its progress: often enough to look smooth, never per block.
#include "client/window/ProgressPacer.h"

namespace client {

bool ProgressPacer::due(std::int64_t bytes, std::int64_t total, Clock::time_point now)
{
    behind_ = shown_ && bytes < total && now - *shown_ < Interval;
    if (!behind_)
        shown_ = now;
    return !behind_;
}

} // namespace client
