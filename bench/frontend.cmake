# The whole road of a submission through the front-end's steps and MirrantClient.so, against
# gzip -6 piped into a plain TCP copy.
tirn_bench(NAME bench_frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrontendBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WholeRoad.h ${CMAKE_CURRENT_LIST_DIR}/WholeRoad.cpp
  LIBS frontend client identify_test_fixtures reception_server_core)
if(TARGET bench_frontend)
  add_dependencies(bench_frontend MirrantClient Tirn1 Tirnc impborl)
endif()
