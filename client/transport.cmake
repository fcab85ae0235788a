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
  ${CMAKE_CURRENT_LIST_DIR}/transport/MirrantServer.h ${CMAKE_CURRENT_LIST_DIR}/transport/MirrantServer.cpp)
target_include_directories(client_transport PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(client_transport PUBLIC platform)
target_link_libraries(client PUBLIC client_transport)
