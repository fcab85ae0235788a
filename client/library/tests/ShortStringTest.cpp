// Short strings of the C interface and the message texts' %s filling.
#include "client/library/MirrantClientMessages.h"
#include "client/library/ShortString.h"

#include <gtest/gtest.h>

using namespace client;

TEST(ShortStringTest, RoundTripsAndCutsOnCharacterBoundaries)
{
    unsigned char buffer[256] = {};
    toShortString("Endereço", buffer, 255);
    EXPECT_EQ(buffer[0], 9); // "ç" is two bytes
    EXPECT_EQ(fromShortString(buffer), "Endereço");

    toShortString("Endereço", buffer, 7); // the cut would split "ç"
    EXPECT_EQ(fromShortString(buffer), "Endere");
    toShortString("127.0.0.1", buffer, 3);
    EXPECT_EQ(fromShortString(buffer), "127");
    toShortString(std::string(300, 'x'), buffer, 400);
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(fromShortString(nullptr), "");
    EXPECT_EQ(cutUtf8("ááá", 5), "áá");
}

TEST(ShortStringTest, FillsPlacesInOrder)
{
    EXPECT_EQ(messages::fill(messages::ServerNotTransferring, {"o Tirn", "recebendo", "arquivos"}),
              "O computador do Tirn não está recebendo arquivos no momento.");
    EXPECT_EQ(messages::fill("%s e %s", {"a"}), "a e %s");
    EXPECT_EQ(messages::fill("sem lugar", {"a"}), "sem lugar");
    EXPECT_EQ(messages::fill("%s", {"%s"}), "%s"); // an argument is never filled again
}
