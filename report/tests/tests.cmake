# The report engine's tests, and the scripted printing system other tests print to.
if(TIRN_FUZZ)
  return()
endif()
add_library(report_fake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.h ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.h ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageInk.h ${CMAKE_CURRENT_LIST_DIR}/FakePreviewView.h)
target_link_libraries(report_fake PUBLIC report)

# folder under report/, label, libraries, then the test sources' base names
foreach(row ".;unit;report;ReportDefs;ReportFormat;RTFConverter"
            "device;unit;report_fake;PrintDevice;SystemPrinters"
            ".;unit;report_fake;ReportBase;ReportText;ReportRun;MemoBuf"
            ".;gui;report_fake;CanvasReport;ReportSystem"
            "documents;unit;report_fake;RtfFiler;HtmlFiler"
            "device;external;report;PdfPrinter;CupsPrinters"
            "documents;external;report_fake;FilerReadBack"
            ".;external;report;ReportSystemPdf")
  list(POP_FRONT row folder label libs)
  foreach(test ${row})
    string(TOLOWER ${test} name)
    tirn_test(NAME report_${name}_test LABEL ${label}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/../${folder}/tests/${test}Test.cpp LIBS ${libs})
  endforeach()
endforeach()
target_link_libraries(report_cupsprinters_test PRIVATE tirn_privatecupsd)
