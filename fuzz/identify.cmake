# Both Tirn1 exports over arbitrary form file bytes, with buffers of exactly their minimum sizes.
tirn_fuzz(NAME fuzz_identify
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/IdentifyFuzz.cpp
  LIBS tirn1_exports
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/identify)
if(TIRN_FUZZ)
  # rot02 looks for the checksum library beside the module that holds it: here the fuzzer.
  add_dependencies(fuzz_identify impborl)
endif()
