# Remote calls to a reception server: values, blocks, sessions, the broker and the twelve calls.
# Its own library so the stand-in server, the fuzz target and the benchmark use it without the windows.
add_library(client_transport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WireFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/TransportErrors.h
  ${CMAKE_CURRENT_LIST_DIR}/Utf16.h ${CMAKE_CURRENT_LIST_DIR}/Utf16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WireWriter.h ${CMAKE_CURRENT_LIST_DIR}/WireWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WireReader.h ${CMAKE_CURRENT_LIST_DIR}/WireReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataBlock.h ${CMAKE_CURRENT_LIST_DIR}/DataBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteArgument.h
  ${CMAKE_CURRENT_LIST_DIR}/RemoteSession.h ${CMAKE_CURRENT_LIST_DIR}/RemoteSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerList.h ${CMAKE_CURRENT_LIST_DIR}/ServerList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleObjectBroker.h ${CMAKE_CURRENT_LIST_DIR}/SimpleObjectBroker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SocketConnection.h ${CMAKE_CURRENT_LIST_DIR}/SocketConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionRoutines.h ${CMAKE_CURRENT_LIST_DIR}/ConnectionRoutines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantServer.h ${CMAKE_CURRENT_LIST_DIR}/MirrantServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionNegotiation.h ${CMAKE_CURRENT_LIST_DIR}/ConnectionNegotiation.cpp)
target_include_directories(client_transport PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(client_transport PUBLIC platform)
target_link_libraries(client PUBLIC client_transport)

tirn_test(NAME client_wire_codec_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WireCodecTest.cpp LIBS client_transport)
tirn_test(NAME client_server_list_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ServerListTest.cpp LIBS client_transport)
tirn_test(NAME client_connection_routines_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ConnectionRoutinesTest.cpp LIBS client_transport)
foreach(test MirrantServer ConnectionNegotiation RemoteSession)
  string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" name ${test})
  string(TOLOWER ${name} name)
  tirn_test(NAME client_${name}_test LABEL e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/${test}Test.cpp LIBS client_transport reception_server_core)
endforeach()

if(TIRN_FUZZ)
  return()
endif()

# One send session checked against bytes written by hand, from the client's side and the stand-in server's.
tirn_test(NAME client_send_session_transcript_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SendSessionTranscriptTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/SessionTranscript.h ${CMAKE_CURRENT_LIST_DIR}/tests/SessionTranscript.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PlainLoopback.h ${CMAKE_CURRENT_LIST_DIR}/tests/PlainLoopback.cpp
  LIBS client reception_server_core)
target_compile_definitions(client_send_session_transcript_test PRIVATE
  TRANSCRIPT_ASSETS="${CMAKE_CURRENT_LIST_DIR}/tests/assets")
