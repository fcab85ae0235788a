# The remote-call value and block decoders, and the server list file.
tirn_fuzz(NAME fuzz_transport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TransportFuzz.cpp
  LIBS client_transport
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/transport)

# The client's session and negotiation against scripted replies, and the stand-in server's requests.
tirn_fuzz(NAME fuzz_client_replies SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClientRepliesFuzz.cpp LIBS client_transport
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/client_replies)
tirn_fuzz(NAME fuzz_reception_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReceptionRequestsFuzz.cpp
          LIBS reception_server_core CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/reception_requests)
