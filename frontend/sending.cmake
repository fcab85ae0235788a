# Tests of the send and receipt steps and of the network-support download.
tirn_test(NAME frontend_package_sending_test LABEL unit
  SOURCES tests/PackageSendingTest.cpp tests/DriveFixture.h tests/DriveFixture.cpp tests/RecordingView.h
  LIBS frontend identify_test_fixtures tirn_flushfailingdisk)
target_compile_definitions(frontend_package_sending_test PRIVATE ${fake_mirrant_paths})
add_dependencies(frontend_package_sending_test fake_mirrant_complete fake_mirrant_incomplete Tirn1 Tirnc impborl)

tirn_test(NAME frontend_case_insensitive_diskette_test LABEL unit
  SOURCES tests/CaseInsensitiveDisketteTest.cpp tests/DriveFixture.h tests/DriveFixture.cpp tests/RecordingView.h
  LIBS frontend identify_test_fixtures)
target_compile_definitions(frontend_case_insensitive_diskette_test PRIVATE ${fake_mirrant_paths})
add_dependencies(frontend_case_insensitive_diskette_test fake_mirrant_complete Tirn1 Tirnc impborl)

tirn_test(NAME frontend_network_support_download_test LABEL e2e
  SOURCES tests/NetworkSupportDownloadTest.cpp
    ${PROJECT_SOURCE_DIR}/platform/tests/FtpServerProcess.h ${PROJECT_SOURCE_DIR}/platform/tests/FtpServerProcess.cpp
  LIBS frontend Qt6::Network)
target_include_directories(frontend_network_support_download_test PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)

# The server stopped mid-transfer is a minute's wait for the client's reply timeout: a test of its own.
tirn_test(NAME frontend_whole_road_test LABEL e2e
  SLOW reply_timeout=FaultTableTest.ServerStoppedMidTransferTimesOut
  SOURCES tests/WholeRoadTest.cpp
  LIBS frontend identify_test_fixtures reception_server_core client_receipt_check tirn_privatecupsd)
add_dependencies(frontend_whole_road_test MirrantClient Tirn1 Tirnc impborl reception-server)
