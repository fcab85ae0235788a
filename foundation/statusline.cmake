# The status line panels of the program's windows.
target_sources(foundation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanel.h ${CMAKE_CURRENT_LIST_DIR}/StatusPanel.cpp)

tirn_test(NAME foundation_status_panel_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/StatusPanelTest.cpp LIBS foundation)
