// The transfer window's progress pace: at most once every interval, always the final values.
#include "client/window/ProgressPacer.h"

#include <gtest/gtest.h>

using client::ProgressPacer;
using namespace std::chrono_literals;

TEST(ProgressPacerTest, ShowsAnUpdateAnIntervalAndAlwaysTheLast)
{
    struct Step {
        std::chrono::milliseconds at;
        std::int64_t bytes;
        bool shown;
    };
    const Step steps[] = {
        {1ms, 10, false},     // too soon after the start
        {49ms, 30, false},
        {50ms, 40, true},     // an interval after the start
        {60ms, 50, false},
        {99ms, 60, false},
        {100ms, 70, true},    // an interval after the last one shown
        {101ms, 100, true},   // the total, however soon
        {102ms, 100, true},   // and again
    };
    ProgressPacer pacer;
    const auto start = ProgressPacer::Clock::now();
    pacer.restart(start);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.count());
        EXPECT_EQ(pacer.due(step.bytes, 100, start + step.at), step.shown);
        EXPECT_EQ(pacer.behind(), !step.shown);
    }
    // A transfer over at once shows only its total.
    pacer.restart(start + 200ms);
    EXPECT_FALSE(pacer.behind());
    EXPECT_FALSE(pacer.due(50, 100, start + 201ms));
    EXPECT_TRUE(pacer.due(100, 100, start + 202ms));
    // Without a start, the first update is shown.
    EXPECT_TRUE(ProgressPacer().due(5, 100, start));
}
