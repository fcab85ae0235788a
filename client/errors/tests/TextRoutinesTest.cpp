// The small text routines and the failure classes' kinship.
#include "client/errors/Exceptions.h"
#include "client/errors/TextRoutines.h"

#include <gtest/gtest.h>

using namespace client;

namespace {

// Each row goes through both routines: in "data  hora" the first blank ends FirstWord, so
// AfterFirstBlank keeps the second blank; in "um dois três quatro" the eight characters "dois trê"
// take nine bytes, because ê takes two in UTF-8.
TEST(TextRoutines, SplitAtTheFirstBlank)
{
    struct Row {
        const char* text;
        const char* first;
        const char* after;
    } rows[] = {
        {"05/03/1999 14:07:31", "05/03/1999", "14:07:31"},
        {"abcdefghij", "", "abcdefgh"},
        {"", "", ""},
        {" x", "", "x"},
        {"a ", "a", ""},
        {"um dois três quatro", "um", "dois trê"},     // eight characters, not bytes
        {"x çãõáéíóúâ", "x", "çãõáéíóú"},
        {"data  hora", "data", " hora"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FirstWord(row.text), row.first) << row.text;
        EXPECT_EQ(AfterFirstBlank(row.text), row.after) << row.text;
    }
}

TEST(TextRoutines, AliasParametersOfAMissingEngineAreEmpty)
{
    const std::pair<const char*, const char*> asked[] = {
        {"TIRN", "SQLPASSTHRU MODE"}, {"alias que não existe", "SERVER NAME"}, {"", ""}, {"TIRN", ""}};
    for (const auto& [alias, parameter] : asked) {
        // The preset "unset" shows that the call really assigned the empty text, rather than the
        // check passing on a value nothing touched.
        std::string value = "unset";
        EXPECT_NO_THROW(value = GetAliasParameter(alias, parameter)) << alias;
        EXPECT_EQ(value, "") << alias << " " << parameter;
    }
}

// The catch order matters: EDBConectionError derives from EOleError, so it reaches the ole branch
// with its message, while EIniFileError reaches only the general one; a base class listed first
// would hide the specific classes.
TEST(Exceptions, SendRoadTellsClassesApart)
{
    auto kind = [](auto&& raise) -> std::string {
        try {
            raise();
        } catch (const ECreateDirectoryError&) {
            return "create";
        } catch (const EExpandFileError&) {
            return "expand";
        } catch (const ERenameFileError&) {
            return "rename";
        } catch (const EProtocolError&) {
            return "protocol";
        } catch (const EOleError& e) {
            return std::string("ole ") + e.what();
        } catch (const EGeneralError& e) {
            return std::string("general ") + e.what();
        }
        return "none";
    };
    EXPECT_EQ(kind([] { throw ERenameFileError("x"); }), "rename");
    EXPECT_EQ(kind([] { throw EProtocolError("x"); }), "protocol");
    EXPECT_EQ(kind([] { throw EDBConectionError("banco"); }), "ole banco");
    EXPECT_EQ(kind([] { throw EIniFileError("ini"); }), "general ini");
    // No transfer ran in this process, so BlockSize was never set, and nothing ever assigns
    // LogoFolder.
    EXPECT_TRUE(BlockSize.isEmpty());
    EXPECT_TRUE(LogoFolder.empty());
}

} // namespace
