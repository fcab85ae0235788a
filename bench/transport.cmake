# SendDataPacket against the stand-in reception server, against the floor of the same exchange.
tirn_bench(NAME bench_transport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransportBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BlockExchangeFloor.h ${CMAKE_CURRENT_LIST_DIR}/BlockExchangeFloor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RatioReporter.h
  LIBS client_transport reception_server_core)
