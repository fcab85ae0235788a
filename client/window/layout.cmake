# The transfer window as the user sees it, offscreen and under Xvfb with the system's fonts.
if(TIRN_FUZZ)
  return()
endif()
tirn_test(NAME client_transfer_window_layout LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TfMirrantClientLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PackageSteps.h ${CMAKE_CURRENT_LIST_DIR}/tests/PackageSteps.cpp
  LIBS client compression reception_server_core client_receipt_check)
