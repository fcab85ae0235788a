# The report engine's tests, and the scripted printing system other tests print to.
if(TIRN_FUZZ)
  return()
endif()
add_library(report_fake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.h ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.h ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageInk.h)
target_link_libraries(report_fake PUBLIC report)

# label, libraries, then the test sources' base names
foreach(row "unit;report;ReportDefs;ReportFormat;RTFConverter"
            "unit;report_fake;PrintDevice;SystemPrinters;ReportBase;ReportText;ReportRun"
            "unit;report_fake;MemoBuf"
            "gui;report_fake;CanvasReport"
            "unit;report_fake;RtfFiler;HtmlFiler"
            "external;report;PdfPrinter;CupsPrinters"
            "external;report_fake;FilerReadBack")
  list(POP_FRONT row label libs)
  foreach(test ${row})
    string(TOLOWER ${test} name)
    tirn_test(NAME report_${name}_test LABEL ${label}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}Test.cpp LIBS ${libs})
  endforeach()
endforeach()
