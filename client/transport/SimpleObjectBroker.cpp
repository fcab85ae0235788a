// The broker that picks a reception server from its list, at random among the enabled ones.
#include "client/transport/SimpleObjectBroker.h"

#include "client/transport/TransportErrors.h"

#include <random>

namespace client {

// The default choice is uniform over 0..count - 1, with one generator per thread, seeded once;
// pickServer never calls it with a count of 0, where count - 1 would wrap.
TSimpleObjectBroker::TSimpleObjectBroker()
    : pick_([](std::size_t count) {
          static thread_local std::mt19937 generator{std::random_device{}()};
          return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
      })
{
}

std::size_t TSimpleObjectBroker::enabledCount() const
{
    std::size_t count = 0;
    for (const ServerItem& item : Servers.items)
        count += item.Enabled ? 1 : 0;
    return count;
}

const ServerItem& TSimpleObjectBroker::pickServer() const
{
    const std::size_t count = enabledCount();
    if (count == 0)
        throw EConnectionError("Nenhum servidor disponível");
    // A pick that returns a position past the end is clamped to the last enabled server.
    std::size_t wanted = LoadBalanced ? pick_(count) : 0;
    if (wanted >= count)
        wanted = count - 1;
    // Counts down over enabled items only: position 1 in [on, off, on] returns the third item.
    for (const ServerItem& item : Servers.items) {
        if (item.Enabled && wanted-- == 0)
            return item;
    }
    throw EConnectionError("Nenhum servidor disponível");
}

} // namespace client
