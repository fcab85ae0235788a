# Codec benchmarks against lhasa (linked here only), zlib, jlha's ratio and memcpy.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LHASA REQUIRED IMPORTED_TARGET liblhasa)
tirn_bench(NAME compression_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompressionBench.cpp
  LIBS compression PkgConfig::LHASA ZLIB::ZLIB)
if(TARGET compression_bench)
  target_compile_definitions(compression_bench PRIVATE
    JLHA_FIXTURES="${CMAKE_SOURCE_DIR}/compression/tests/assets/jlha")
endif()
