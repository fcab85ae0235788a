// The transfer window's progress pace: at most once every interval, always the final values.
#include "client/ProgressPacer.h"

#include <gtest/gtest.h>

using client::ProgressPacer;
using namespace std::chrono_literals;

TEST(ProgressPacerTest, ShowsTheFirstUpdateThenOneAnIntervalAndAlwaysTheLast)
{
    struct Step {
        std::chrono::milliseconds at;
        std::int64_t bytes;
        bool shown;
    };
    const Step steps[] = {
        {0ms, 10, true},      // the first one
        {1ms, 20, false},
        {49ms, 30, false},
        {50ms, 40, true},     // an interval after the last one shown
        {60ms, 50, false},
        {99ms, 60, false},
        {100ms, 100, true},   // the total
        {101ms, 100, true},   // and again, however soon
    };
    ProgressPacer pacer;
    const auto start = ProgressPacer::Clock::now();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at.count());
        EXPECT_EQ(pacer.due(step.bytes, 100, start + step.at), step.shown);
        EXPECT_EQ(pacer.behind(), !step.shown);
    }
    pacer.restart();
    EXPECT_FALSE(pacer.behind());
    EXPECT_TRUE(pacer.due(5, 100, start + 102ms));
}
