// Tests of the locale's paper where the locale is the "C" one, named or fallen back to.
#include "platform/LocalePaper.h"

#include "PrivateLocales.h"

#include <gtest/gtest.h>

// The locales here need no building: other papers are checked where printers start on them.
TEST(LocalePaperTest, TheCLocalesPaperIsA4AndStandsInForALocaleThatIsNotInstalled)
{
    const testsupport::PrivateLocales none({});
    for (const char* locale : {"C", "POSIX", "xx_XX.UTF-8"}) {
        none.pin(locale);
        const platform::PaperSizeMm paper = platform::localePaper();
        EXPECT_EQ(paper.width, 210) << locale;
        EXPECT_EQ(paper.height, 297) << locale;
    }
}
