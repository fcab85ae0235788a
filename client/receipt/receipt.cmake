# The submission receipt: its layout, its built-in logo and the tests that print it.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptLogo.h ${CMAKE_CURRENT_LIST_DIR}/ReceiptLogo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptLayout.h ${CMAKE_CURRENT_LIST_DIR}/ReceiptLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReceiptSaveWindow.h ${CMAKE_CURRENT_LIST_DIR}/ReceiptSaveWindow.cpp)
target_link_libraries(client PUBLIC report_windows)

if(TIRN_FUZZ)
  return()
endif()

# A user at the receipt's windows, a sample receipt's data, and the printed receipt read back with
# poppler: used here and
# by the whole road's test.
add_library(client_receipt_check STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptPdf.h ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptPdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptWindows.h ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/SampleReceiptData.h)
target_include_directories(client_receipt_check PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests)
target_link_libraries(client_receipt_check PUBLIC tirn_testmain Qt6::Widgets)

tirn_test(NAME client_receipt_layout_pdf_test LABEL external
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptLayoutPdfTest.cpp LIBS client client_receipt_check)
tirn_test(NAME client_receipt_layout_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptLayoutTest.cpp LIBS client report_fake)
tirn_test(NAME client_receipt_preview_screenshot LABEL gui XVFB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptPreviewScreenshotTest.cpp LIBS client client_receipt_check)
# The "PDF" printer's save window: where it opens, its words, its texts whole on small screens.
tirn_test(NAME client_receipt_save_window_test LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptSaveWindowTest.cpp LIBS client client_receipt_check)
# The receipt's job on the queues of a private cupsd (paper, sides, tray), one process per queue and locale.
tirn_test(NAME client_receipt_print_job_test LABEL e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiptPrintJobTest.cpp LIBS client client_receipt_check tirn_privatecupsd)
