// Tests of the names of the standard paper sources.
#include "report/device/MediaSources.h"

#include <gtest/gtest.h>

using namespace report;

// Trays and rolls by their number within the standard's range; anything else is no standard source.
TEST(MediaSourcesTest, StandardKeywordsHavePortugueseNames)
{
    struct Row {
        const char* keyword;
        const char* name;
    };
    const Row rows[] = {
        {"auto", "Seleção automática"}, {"manual", "Alimentação manual"}, {"by-pass-tray", "Bandeja multiuso"},
        {"large-capacity", "Bandeja de alta capacidade"}, {"main-roll", "Rolo principal"},
        {"tray-1", "Bandeja 1"}, {"tray-20", "Bandeja 20"}, {"roll-10", "Rolo 10"},
        {"tray-21", ""}, {"roll-11", ""}, {"tray-0", ""}, {"tray-01", ""}, {"tray-", ""}, {"tray-1a", ""}, {"tray-1.", ""},
        {"tray-100", ""}, {"letterhead", ""}, {"Auto", ""}, {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StandardMediaSourceName(row.keyword), row.name) << row.keyword;
}
