// Tests of the pairing of a driver's source texts with the keywords its server lists for them.
#include "report/device/DriverSourceTexts.h"

#include <gtest/gtest.h>

using namespace report;
using Texts = std::map<std::string, std::string>;

// Rows as a server lists a PPD's InputSlot choices: one keyword for each, in the PPD's order, the
// same keyword for choices it cannot tell apart ("Auto" and "AutoSelect" both "auto").
TEST(DriverSourceTextsTest, EachKeywordTakesTheTextInItsPlaceWhereThatIsSure)
{
    struct Row {
        const char* what;
        std::vector<std::string> keywords;
        std::vector<std::string> texts;
        Texts paired;
    };
    const Row rows[] = {
        {"one for one", {"auto", "tray-1", "letterhead"}, {"Automatic", "Tray 1", "Gaveta do papel timbrado"},
         {{"auto", "Automatic"}, {"tray-1", "Tray 1"}, {"letterhead", "Gaveta do papel timbrado"}}},
        {"a keyword for two choices", {"auto", "letterhead", "auto"}, {"Automatic", "Gaveta", "Auto Select"},
         {{"letterhead", "Gaveta"}}},
        {"more choices than keywords", {"auto", "letterhead"}, {"Automatic", "Gaveta", "Extra"}, {}},
        {"fewer choices than keywords", {"auto", "letterhead"}, {"Gaveta"}, {}},
        {"no driver", {"auto"}, {}, {}},
        {"a choice without text", {"auto", "letterhead"}, {"Automatic", ""}, {{"auto", "Automatic"}}},
        {"a keyword the server left empty", {"", "letterhead"}, {"Automatic", "Gaveta"}, {{"letterhead", "Gaveta"}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MatchSourceTexts(row.keywords, row.texts), row.paired) << row.what;
}
