# The transfer window and the roads it runs: connection, block loops, progress texts.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TransferSpeed.h ${CMAKE_CURRENT_LIST_DIR}/TransferSpeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressPacer.h ${CMAKE_CURRENT_LIST_DIR}/ProgressPacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferBlocks.h ${CMAKE_CURRENT_LIST_DIR}/TransferBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferConnection.h ${CMAKE_CURRENT_LIST_DIR}/TransferConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfMirrantClient.h ${CMAKE_CURRENT_LIST_DIR}/TfMirrantClient.cpp)

if(TIRN_FUZZ)
  return()
endif()

tirn_test(NAME client_transfer_speed_test LABEL unit SOURCES tests/TransferSpeedTest.cpp LIBS client)
tirn_test(NAME client_progress_pacer_test LABEL unit SOURCES tests/ProgressPacerTest.cpp LIBS client)
tirn_test(NAME client_transfer_blocks_test LABEL e2e SOURCES tests/TransferBlocksTest.cpp
  LIBS client reception_server_core)
tirn_test(NAME client_tf_mirrant_client_test LABEL e2e
  SOURCES tests/TfMirrantClientTest.cpp tests/PackageSteps.h tests/PackageSteps.cpp
  LIBS client compression reception_server_core client_receipt_check)
