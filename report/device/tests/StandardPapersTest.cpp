// Tests of the standard papers: the names every printer shows, and the locale's size as a paper code.
#include "report/device/StandardPapers.h"

#include <gtest/gtest.h>

using namespace report;

// A paper the table names goes by that name; any other has none here, and keeps the toolkit's.
TEST(StandardPapersTest, TheTableNamesTheCommonPapersInPortuguese)
{
    struct Row {
        int code;
        const char* name;
    };
    const Row rows[] = {{1, "Carta"}, {3, "Tabloide"}, {5, "Ofício"}, {9, "A4"}, {20, "Envelope nº 10"},
                        {27, "Envelope DL"}, {DMPAPER_USER, "Personalizado"}, {4, ""}, {0, ""}, {-1, ""}};
    for (const Row& row : rows)
        EXPECT_EQ(StandardPaperName(row.code), row.name) << row.code;
}

// The locale gives whole millimetres: Letter is 216 x 279 there, 215.9 x 279.4 on paper.
TEST(StandardPapersTest, ALocalesSizeIsTheOfferedPaperWithinAMillimetreElseA4)
{
    struct Row {
        double width, height;
        int code;
    };
    const Row rows[] = {{210, 297, DMPAPER_A4},   {216, 279, DMPAPER_LETTER}, {216, 356, 5},
                        {297, 420, 8},            {148, 210, 11},             {182, 257, 13},
                        {217.5, 279, DMPAPER_A4}, {279, 216, DMPAPER_A4},     {100, 148, DMPAPER_A4},
                        {0, 0, DMPAPER_A4}};
    for (const Row& row : rows)
        EXPECT_EQ(StandardPaperOfSize(row.width, row.height), row.code) << row.width << " x " << row.height;
}
