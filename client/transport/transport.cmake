# Remote calls to a reception server: values, blocks, sessions, the broker and the twelve calls.
# Its own library so the stand-in server, the fuzz target and the benchmark use it without the windows.
add_library(client_transport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/transport/WireFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/transport/TransportErrors.h
  ${CMAKE_CURRENT_LIST_DIR}/transport/Utf16.h ${CMAKE_CURRENT_LIST_DIR}/transport/Utf16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/WireWriter.h ${CMAKE_CURRENT_LIST_DIR}/transport/WireWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/WireReader.h ${CMAKE_CURRENT_LIST_DIR}/transport/WireReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/DataBlock.h ${CMAKE_CURRENT_LIST_DIR}/transport/DataBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/RemoteArgument.h
  ${CMAKE_CURRENT_LIST_DIR}/transport/RemoteSession.h ${CMAKE_CURRENT_LIST_DIR}/transport/RemoteSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/ServerList.h ${CMAKE_CURRENT_LIST_DIR}/transport/ServerList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/SimpleObjectBroker.h ${CMAKE_CURRENT_LIST_DIR}/transport/SimpleObjectBroker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/SocketConnection.h ${CMAKE_CURRENT_LIST_DIR}/transport/SocketConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/ConnectionRoutines.h ${CMAKE_CURRENT_LIST_DIR}/transport/ConnectionRoutines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/MirrantServer.h ${CMAKE_CURRENT_LIST_DIR}/transport/MirrantServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transport/ConnectionNegotiation.h ${CMAKE_CURRENT_LIST_DIR}/transport/ConnectionNegotiation.cpp)
target_include_directories(client_transport PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(client_transport PUBLIC platform)
target_link_libraries(client PUBLIC client_transport)

tirn_test(NAME client_wire_codec_test LABEL unit SOURCES tests/WireCodecTest.cpp LIBS client_transport)
tirn_test(NAME client_server_list_test LABEL unit SOURCES tests/ServerListTest.cpp LIBS client_transport)
tirn_test(NAME client_connection_routines_test LABEL unit SOURCES tests/ConnectionRoutinesTest.cpp LIBS client_transport)
foreach(test MirrantServer ConnectionNegotiation RemoteSession)
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name ${test})
  string(TOLOWER ${name} name)
  tirn_test(NAME client_${name}_test LABEL e2e SOURCES tests/${test}Test.cpp LIBS client_transport reception_server_core)
endforeach()
