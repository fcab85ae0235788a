// The peer the network benchmarks measure against: bytes copied over a plain loopback TCP socket.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// Sends state.range(0) bytes per iteration to a reader on 127.0.0.1 that only receives them.
void plainTcpCopy(benchmark::State& state);

} // namespace bench
