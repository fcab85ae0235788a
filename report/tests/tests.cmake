# The test helpers that the tests of every report part, client/ and fuzz/ share (the scripted
# printing system, the recording report, the page and document readers) sit above the parts, in
# one place for all; then the tests of the core, the device layer and the document outputs.
if(TIRN_FUZZ)
  return()
endif()
add_library(report_fake STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.h ${CMAKE_CURRENT_LIST_DIR}/FakePrinterBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.h ${CMAKE_CURRENT_LIST_DIR}/RecordingReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageInk.h ${CMAKE_CURRENT_LIST_DIR}/FakePreviewView.h)
target_link_libraries(report_fake PUBLIC report)

# folder under report/, label, libraries, then the test sources' base names
foreach(row "engine;unit;report;ReportDefs;ReportFormat;RTFConverter"
            "device;unit;report_fake;PrintDevice;SystemPrinters;StandardPapers;MediaSources;CupsStrings;DriverSourceTexts"
            "engine;unit;report_fake;ReportBase;ReportText;ReportRun;MemoBuf"
            "engine;gui;report_fake;CanvasReport;ReportSystem"
            "documents;unit;report_fake;RtfFiler;HtmlFiler"
            "device;external;report;PdfPrinter;CupsPrinters"
            "device;e2e;report;CupsQueuePapers"
            "documents;external;report_fake;FilerReadBack"
            "engine;external;report;ReportSystemPdf")
  list(POP_FRONT row folder label libs)
  foreach(test ${row})
    string(TOLOWER ${test} name)
    tirn_test(NAME report_${name}_test LABEL ${label}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/../${folder}/tests/${test}Test.cpp LIBS ${libs})
  endforeach()
endforeach()
foreach(test report_cupsprinters_test report_cupsqueuepapers_test)
  target_link_libraries(${test} PRIVATE tirn_privatecupsd)
endforeach()
