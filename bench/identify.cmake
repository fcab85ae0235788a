# Verification of a 5 MB form file through Tirn1.so against the checksum library's calls alone.
tirn_bench(NAME bench_identify
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdentifyBench.cpp
  LIBS identify_test_fixtures ZLIB::ZLIB)
if(NOT TIRN_FUZZ)
  add_dependencies(bench_identify Tirn1 impborl)
  target_compile_definitions(bench_identify PRIVATE TIRN1_LIBRARY="$<TARGET_FILE:Tirn1>"
    IMPBORL_LIBRARY="$<TARGET_FILE:impborl>")
  target_include_directories(bench_identify PRIVATE ${PROJECT_SOURCE_DIR})
endif()
