# Peak memory of the client and the reception-server program for a 64 MiB package.
tirn_bench(NAME bench_memory
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MemoryBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WholeRoad.h ${CMAKE_CURRENT_LIST_DIR}/WholeRoad.cpp
  LIBS frontend client identify_test_fixtures reception_server_core)
if(TARGET bench_memory)
  add_dependencies(bench_memory MirrantClient Tirn1 Tirnc impborl reception-server)
endif()
