# The report stream: its byte format, and the player that prints a recorded report.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReportStream.h ${CMAKE_CURRENT_LIST_DIR}/ReportStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePrint.h ${CMAKE_CURRENT_LIST_DIR}/FilePrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilePrintCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReportFiler.h ${CMAKE_CURRENT_LIST_DIR}/ReportFiler.cpp)

tirn_test(NAME report_stream_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReportStreamTest.cpp LIBS report)
tirn_test(NAME report_fileprint_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FilePrintTest.cpp LIBS report_fake)
tirn_test(NAME report_filer_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReportFilerTest.cpp LIBS report_fake)
if(TARGET report_stream_test)
  target_compile_definitions(report_stream_test PRIVATE
    STREAM_SEEDS="${CMAKE_SOURCE_DIR}/fuzz/corpus/report_stream")
endif()
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FilePreview.h ${CMAKE_CURRENT_LIST_DIR}/FilePreview.cpp)
tirn_test(NAME report_filepreview_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FilePreviewTest.cpp LIBS report_fake)
