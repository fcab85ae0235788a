# Tests of the codecs and the archive component.
set(COMPRESSION_ASSETS ${CMAKE_CURRENT_SOURCE_DIR}/tests/assets)
tirn_test(NAME compression_codec_test LABEL unit
  SOURCES tests/CodecTestSupport.h tests/CodecTestSupport.cpp tests/CodecTest.cpp
  LIBS compression)
tirn_test(NAME compression_lha_external_test LABEL external
  SOURCES tests/CodecTestSupport.h tests/CodecTestSupport.cpp tests/LhaExternalTest.cpp
  LIBS compression Qt6::Core)
if(TARGET compression_lha_external_test)
  target_compile_definitions(compression_lha_external_test PRIVATE COMPRESSION_ASSETS="${COMPRESSION_ASSETS}")
endif()
tirn_test(NAME compression_archiver_test LABEL unit
  SOURCES tests/CodecTestSupport.h tests/CodecTestSupport.cpp tests/ArchiverTest.cpp
  LIBS compression)
tirn_test(NAME compression_qor_compress_test LABEL unit
  SOURCES tests/QorCompressTest.cpp LIBS compression_routines tirn_flushfailingdisk)
