// The server list file: hand-computed bytes, defaults left out, and what does not load.
#include "client/transport/ServerList.h"

#include "ServerListPrinters.h"

#include <gtest/gtest.h>

using client::EServerListError;
using client::ServerItem;
using client::ServerList;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Writes a length-prefixed string with a single length byte, so it holds for strings up to 255
// bytes. For example, "Port" becomes {4, 'P', 'o', 'r', 't'}.
Bytes text(const std::string& s)
{
    Bytes out(s.size() + 1);
    out[0] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), out.begin() + 1);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

TEST(ServerListTest, ItemsKeepOnlyPropertiesThatDifferFromTheDefaults)
{
    // Port 211 with Enabled true is the default, which the first item shows by writing only its
    // name.
    const ServerList list{{{"10.0.0.1", 211, true},
                           {"srv", 2001, false},
                           {"São", 100, true},
                           {"big", 70000, true},
                           {"neg", -1, true}}};
    // 0x0E opens the list and a final 0x00 closes it. Each item starts with 0x01 and ends with
    // 0x00.
    const Bytes expected = concat({
        {0x0E},
        {0x01}, text("ComputerName"), {0x06}, text("10.0.0.1"), {0x00},
        {0x01}, text("ComputerName"), {0x06}, text("srv"), text("Port"), {0x03, 0xD1, 0x07},
        text("Enabled"), {0x08}, {0x00},
        {0x01}, text("ComputerName"), {0x06, 3, 'S', 0xE3, 'o'}, text("Port"), {0x02, 100}, {0x00},
        {0x01}, text("ComputerName"), {0x06}, text("big"), text("Port"), {0x04, 0x70, 0x11, 0x01, 0x00}, {0x00},
        {0x01}, text("ComputerName"), {0x06}, text("neg"), text("Port"), {0x02, 0xFF}, {0x00},
        {0x00},
    });
    EXPECT_EQ(list.toBytes(), expected);
    // The same bytes must read back into an equal list.
    EXPECT_EQ(ServerList::fromBytes(expected), list);
}

TEST(ServerListTest, EmptyListAndVariantForm)
{
    // An empty list is just its opening and closing bytes.
    EXPECT_EQ(ServerList{}.toBytes(), (Bytes{0x0E, 0x00}));
    const ServerList list{{{"127.0.0.1", 2001, true}}};
    const platform::Variant bytes = list.toVariant();
    // The variant array starts at index 1, not 0.
    EXPECT_EQ(bytes.lowBound(), 1);
    EXPECT_EQ(ServerList::fromVariant(bytes), list);
    EXPECT_THROW(ServerList::fromVariant(platform::Variant::null()), EServerListError);
}

TEST(ServerListTest, EnabledTrueTagIsReadToo)
{
    // The writer never emits this tag, since true is the default, but the reader must still accept
    // it.
    const Bytes bytes = concat({{0x0E, 0x01}, text("Enabled"), {0x09}, {0x00, 0x00}});
    EXPECT_TRUE(ServerList::fromBytes(bytes).items.at(0).Enabled);
}

TEST(ServerListTest, BytesThatAreNoServerListDoNotLoad)
{
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"empty file", {}},
        {"not a collection", {0x01, 0x00}},
        {"collection not closed", {0x0E, 0x01, 0x00}},
        {"name past the end", {0x0E, 0x01, 0x0C, 'C', 'o'}},
        {"unknown property", concat({{0x0E, 0x01}, text("Color"), {0x02, 1}, {0x00, 0x00}})},
        {"computer name not text", concat({{0x0E, 0x01}, text("ComputerName"), {0x02, 1}, {0x00, 0x00}})},
        {"port not integer", concat({{0x0E, 0x01}, text("Port"), {0x06, 0}, {0x00, 0x00}})},
        {"port truncated", concat({{0x0E, 0x01}, text("Port"), {0x04, 1, 2}})},
        {"bytes after the end", {0x0E, 0x00, 0x00}},
        {"item not a list", {0x0E, 0x02, 0x00}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ServerList::fromBytes(bytes), EServerListError);
    }
}

TEST(ServerListTest, AtMost255Servers)
{
    ServerList list;
    // 255 items must load.
    list.items.assign(255, ServerItem{"h", 211, true});
    Bytes bytes = list.toBytes();
    EXPECT_EQ(ServerList::fromBytes(bytes).items.size(), 255u);

    // Dropping the closing byte and appending a 256th item plus a new close makes the input one
    // item too long, so loading must fail.
    bytes.pop_back();
    const Bytes extra = concat({{0x01}, text("ComputerName"), {0x06}, text("h"), {0x00, 0x00}});
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    EXPECT_THROW(ServerList::fromBytes(bytes), EServerListError);
    list.items.push_back(ServerItem{});
    // Writing 256 items fails in the same way.
    EXPECT_THROW(list.toBytes(), EServerListError);
}
