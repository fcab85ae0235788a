// Speed and remaining-time texts of the transfer window, against hand-computed values.
#include "client/window/TransferSpeed.h"

#include <gtest/gtest.h>

using client::RemainingTimeText;
using client::SpeedText;

TEST(TransferSpeedTest, KilobitsUpToTheShownLimitThenMegabits)
{
    EXPECT_EQ(SpeedText(128), "(1,00 Kbits/segundo)");
    EXPECT_EQ(SpeedText(1), "(0,01 Kbits/segundo)");
    // 12799 / 128 = 99.992..., shown as 99,99: still Kbits.
    EXPECT_EQ(SpeedText(12799), "(99,99 Kbits/segundo)");
    // 12800 / 128 = 100; / 1024 = 0.0977.
    EXPECT_EQ(SpeedText(12800), "(0,10 Mbits/segundo)");
    EXPECT_EQ(SpeedText(131072 * 10), "(10,00 Mbits/segundo)");
}

TEST(TransferSpeedTest, RemainingTimeCountsWholeSecondsAtThisPace)
{
    EXPECT_EQ(RemainingTimeText(1000, 1000, 10), "00:00:00");
    // 990 left at 10 per second: 99 + 1 seconds.
    EXPECT_EQ(RemainingTimeText(1000, 10, 10), "00:01:40");
    EXPECT_EQ(RemainingTimeText(3600 * 2 + 61 + 1, 1, 1), "02:01:02");
    EXPECT_EQ(RemainingTimeText(100LL * 3600 * 1000, 0, 1000), "100:00:01");
}
