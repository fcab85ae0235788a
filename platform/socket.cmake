# TCP sockets for the remote-call transport and the stand-in servers.
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Socket.h ${CMAKE_CURRENT_LIST_DIR}/Socket.cpp)

tirn_test(NAME platform_socket_test LABEL unit SOURCES tests/SocketTest.cpp LIBS platform)
