# The whole road of a submission through the front-end's steps and MirrantClient.so, against a plain TCP copy.
tirn_bench(NAME bench_frontend
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrontendBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlainTcpCopy.h ${CMAKE_CURRENT_LIST_DIR}/PlainTcpCopy.cpp ${CMAKE_CURRENT_LIST_DIR}/RatioReporter.h
  LIBS frontend identify_test_fixtures reception_server_core)
if(TARGET bench_frontend)
  add_dependencies(bench_frontend MirrantClient Tirn1 Tirnc impborl)
endif()
