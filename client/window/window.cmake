# The transfer window and the roads it runs: connection, block loops, progress texts.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TransferSpeed.h ${CMAKE_CURRENT_LIST_DIR}/TransferSpeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressPacer.h ${CMAKE_CURRENT_LIST_DIR}/ProgressPacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferBlocks.h ${CMAKE_CURRENT_LIST_DIR}/TransferBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferConnection.h ${CMAKE_CURRENT_LIST_DIR}/TransferConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferOrder.h ${CMAKE_CURRENT_LIST_DIR}/TransferView.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferRoads.h ${CMAKE_CURRENT_LIST_DIR}/TransferRoads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfMirrantClient.h ${CMAKE_CURRENT_LIST_DIR}/TfMirrantClient.cpp)

if(TIRN_FUZZ)
  return()
endif()

tirn_test(NAME client_transfer_speed_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TransferSpeedTest.cpp LIBS client)
tirn_test(NAME client_progress_pacer_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ProgressPacerTest.cpp LIBS client)
tirn_test(NAME client_transfer_blocks_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TransferBlocksTest.cpp LIBS client reception_server_core)
# The transport's hand-driven server scripts the replies the block loops meet.
target_include_directories(client_transfer_blocks_test PRIVATE ${PROJECT_SOURCE_DIR}/client/transport/tests)
tirn_test(NAME client_transfer_roads_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TransferRoadsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/RecordingView.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadClientInfo.h
  LIBS client reception_server_core client_package_steps)
tirn_test(NAME client_tf_mirrant_client_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TfMirrantClientTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadClientInfo.h
  LIBS client compression reception_server_core client_receipt_check client_package_steps)

# The transfer window as the user sees it, offscreen and under Xvfb with the system's fonts.
tirn_test(NAME client_transfer_window_layout LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TfMirrantClientLayoutTest.cpp
  LIBS client compression reception_server_core client_receipt_check client_package_steps)
