# Every widget of the report engine: the stock report windows and the on-screen preview. The
# rest of report/ includes no widget header.
add_library(report_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PreviewScrollBox.h ${CMAKE_CURRENT_LIST_DIR}/PreviewScrollBox.cpp)
target_link_libraries(report_windows PUBLIC report Qt6::Widgets)

tirn_test(NAME report_previewscrollbox_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PreviewScrollBoxTest.cpp LIBS report_windows report_fake)
