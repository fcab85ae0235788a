// Origin codes: hand-computed vectors, byte wrap and short names.
#include "client/configuration/OriginCode.h"

#include <gtest/gtest.h>

namespace {

struct OriginRow {
    std::string name;
    std::string code;
};

void PrintTo(const OriginRow& row, std::ostream* out)
{
    *out << row.name << " -> " << row.code;
}

class OriginCodeTable : public testing::TestWithParam<OriginRow> {};

TEST_P(OriginCodeTable, GivesTheHandComputedCode)
{
    EXPECT_EQ(client::ComputeOriginCode(GetParam().name), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Names, OriginCodeTable, testing::Values(
    OriginRow{"abc.bvx", "TirnBYCWC"},
    OriginRow{"ABC.BVX", "TirnBYCWC"},
    OriginRow{"abc", "TirnBDCCB"},
    // Only a-z are upper-cased; digits and signs are raised as they are.
    OriginRow{"z9_.bvx", "Tirn[Y:WC"},
    // Windows-1252 letters keep their case: "á" is 0xE1 and becomes 0xE2 "â".
    OriginRow{"ábc.bvx", "TirnâYCWC"},
    // 0xFF "ÿ" wraps to code 0 at the first position and at the last.
    OriginRow{"ÿbc.bvÿ", std::string("Tirn") + '\0' + '\0' + "CWC"},
    // Names shorter than three characters cannot give five characters.
    OriginRow{"ab", "Tirn"},
    OriginRow{"", "Tirn"}));

} // namespace
