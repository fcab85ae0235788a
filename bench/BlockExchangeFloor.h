// The floor of the block transfer: the same exchange per block as SendDataPacket, done minimally.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Per iteration, one block of state.range(0) bytes goes the way the protocol makes it go:
// a get-dispatch-id request and its reply, then an invoke request carrying the block by
// reference and its reply carrying it back, with the same sizes as the real messages. Each
// message is one send of its pieces, read as header then payload into storage kept from block
// to block; nothing is copied, parsed or stored. A reader thread on loopback plays the server.
void blockExchangeFloor(benchmark::State& state);

} // namespace bench
