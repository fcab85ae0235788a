# The report engine's tests, and the scripted printing system other tests print to.
if(TIRN_FUZZ)
  return()
endif()
add_library(report_fake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.h ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.cpp)
target_link_libraries(report_fake PUBLIC report)

tirn_test(NAME report_reportdefs_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportDefsTest.cpp LIBS report)
tirn_test(NAME report_printdevice_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintDeviceTest.cpp LIBS report_fake)
tirn_test(NAME report_systemprinters_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemPrintersTest.cpp LIBS report_fake)
tirn_test(NAME report_pdfprinter_test LABEL external
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PdfPrinterTest.cpp LIBS report)
tirn_test(NAME report_reportbase_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportBaseTest.cpp LIBS report_fake)
tirn_test(NAME report_cupsprinters_test LABEL external
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CupsPrintersTest.cpp LIBS report)
tirn_test(NAME report_reportformat_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportFormatTest.cpp LIBS report)
tirn_test(NAME report_rtfconverter_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RTFConverterTest.cpp LIBS report)
