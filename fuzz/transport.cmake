# The remote-call value and block decoders, and the server list file.
tirn_fuzz(NAME fuzz_transport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransportFuzz.cpp
  LIBS client_transport
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/transport)
