// Tests of the reader of the strings files a print server publishes for its queues.
#include "report/device/CupsStrings.h"

#include <gtest/gtest.h>

using namespace report;
using Pairs = std::map<std::string, std::string>;

// Each row pairs an input with the pairs expected. Parsing keeps the pairs before the first
// incomplete one and stops there: "a later pair without its semicolon" yields only a=1, although
// c=3 is whole.
TEST(CupsStringsTest, ReadsThePairsAndStopsAtTheFirstThatIsNotWhole)
{
    struct Row {
        const char* what;
        std::string text;
        Pairs pairs;
    };
    const Row rows[] = {
        {"lines as a server writes them", "\"media-source.auto\" = \"Automatic\";\n\"media-source.tray-1\" = \"Tray 1\";\n",
         {{"media-source.auto", "Automatic"}, {"media-source.tray-1", "Tray 1"}}},
        {"escapes", R"("a\"b" = "c\\d\ne\tf";)", {{"a\"b", "c\\d\ne\tf"}}},
        {"comments and blanks", "/* one */\n// two \"x\" = \"y\";\n  \"k\"\t=\r\n\"v\" ; // end", {{"k", "v"}}},
        {"text beyond ASCII", "\"media-source.gaveta\" = \"Gaveta do papel timbrado\";",
         {{"media-source.gaveta", "Gaveta do papel timbrado"}}},
        {"a later pair without its semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", {{"a", "1"}}},
        {"an open quote", "\"a\" = \"1\";\"b\" = \"2", {{"a", "1"}}},
        {"an escape at the end", "\"a\" = \"1\\", {}},
        {"an open comment", "\"a\" = \"1\"; /* \"b\" = \"2\";", {{"a", "1"}}},
        {"no equals sign", "\"a\" \"1\";", {}},
        {"bare words", "a = 1;", {}},
        {"nothing", "", {}},
    };
    // The row's description names any row that fails.
    for (const Row& row : rows)
        EXPECT_EQ(ParseCupsStrings(row.text), row.pairs) << row.what;
}
