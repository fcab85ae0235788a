# Anonymous FTP downloads over libcurl, and their tests against a real FTP server on loopback.
find_package(CURL REQUIRED)
target_sources(platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FtpClient.h ${CMAKE_CURRENT_LIST_DIR}/FtpClient.cpp)
target_link_libraries(platform PUBLIC CURL::libcurl)
tirn_test(NAME platform_ftp_client_test LABEL e2e
  SOURCES tests/FtpClientTest.cpp
    tests/FtpServerProcess.h tests/FtpServerProcess.cpp
  LIBS platform Qt6::Network)
