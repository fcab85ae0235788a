// The broker that picks a reception server from its list, at random among the enabled ones.
#pragma once

#include "client/transport/ServerList.h"

#include <cstddef>
#include <functional>

namespace client {

class TSimpleObjectBroker {
public:
    // Given how many servers are enabled, the position of the one to use (0 .. count - 1).
    using Pick = std::function<std::size_t(std::size_t enabledCount)>;

    TSimpleObjectBroker();

    ServerList Servers;
    bool LoadBalanced = true;

    // Replaces the random choice (tests make it predictable).
    void setPick(Pick pick) { pick_ = std::move(pick); }

    // An enabled server: a random one when load-balanced, else the first.
    // EConnectionError when none is left.
    const ServerItem& pickServer() const;
    std::size_t enabledCount() const;

private:
    Pick pick_;
};

} // namespace client
