# The printer device layer: printers (CUPS queues, the built-in PDF printer), page setup and print jobs.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PrinterBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/PageSetup.h ${CMAKE_CURRENT_LIST_DIR}/PageSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrintJob.h ${CMAKE_CURRENT_LIST_DIR}/PdfPrintJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfPrinter.h ${CMAKE_CURRENT_LIST_DIR}/PdfPrinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardPapers.h ${CMAKE_CURRENT_LIST_DIR}/StandardPapers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaSources.h ${CMAKE_CURRENT_LIST_DIR}/MediaSources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CupsStrings.h ${CMAKE_CURRENT_LIST_DIR}/CupsStrings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverSourceTexts.h ${CMAKE_CURRENT_LIST_DIR}/DriverSourceTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CupsPrinters.h ${CMAKE_CURRENT_LIST_DIR}/CupsPrinters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemPrinters.h ${CMAKE_CURRENT_LIST_DIR}/SystemPrinters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintCanvas.h ${CMAKE_CURRENT_LIST_DIR}/PrintCanvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintDevice.h ${CMAKE_CURRENT_LIST_DIR}/PrintDevice.cpp)
