// How a failed check prints a server list and its items as text, where GoogleTest would show their
// bytes.
#pragma once

#include "client/transport/ServerList.h"

#include <gtest/gtest-printers.h>

#include <ostream>

namespace client {

inline void PrintTo(const ServerItem& item, std::ostream* out)
{
    *out << "{\"" << item.ComputerName << "\", port " << item.Port << ", "
         << (item.Enabled ? "enabled" : "disabled") << "}";
}

inline void PrintTo(const ServerList& list, std::ostream* out)
{
    *out << ::testing::PrintToString(list.items);
}

} // namespace client
