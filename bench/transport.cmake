# SendDataPacket against the stand-in reception server, against a plain TCP copy of the same bytes.
tirn_bench(NAME bench_transport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransportBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlainTcpCopy.h ${CMAKE_CURRENT_LIST_DIR}/PlainTcpCopy.cpp ${CMAKE_CURRENT_LIST_DIR}/RatioReporter.h
  LIBS client_transport reception_server_core)
