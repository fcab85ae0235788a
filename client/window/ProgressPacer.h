// When the transfer window paints its progress: often enough to look smooth, never per block.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace client {

// Painting a progress bar and its labels costs more than moving a small block on a fast link,
// so a transfer shows its progress at most once every interval, the first time an interval after
// it started. The update that reaches the total is always shown, so the window ends on the final
// values; a transfer over within an interval paints only those.
class ProgressPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Interval{50};

    // A new transfer starts now.
    void restart(Clock::time_point now = Clock::now())
    {
        shown_ = now;
        behind_ = false;
    }
    // Whether the update to `bytes` of `total` at `now` is shown; when it is, it counts as shown.
    bool due(std::int64_t bytes, std::int64_t total, Clock::time_point now = Clock::now());
    // Whether an update was held back since the last one shown: a transfer that stops short of
    // its total shows where it stopped.
    bool behind() const { return behind_; }

private:
    std::optional<Clock::time_point> shown_;
    bool behind_ = false;
};

} // namespace client
