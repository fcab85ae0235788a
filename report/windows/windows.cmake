# Every widget of the report engine: the stock report windows and the on-screen preview. The
# rest of report/ includes no widget header.
set(_w ${CMAKE_CURRENT_LIST_DIR})
add_library(report_windows STATIC
  ${_w}/PreviewScrollBox.h ${_w}/PreviewScrollBox.cpp
  ${_w}/ReportGlyphs.h ${_w}/ReportGlyphs.cpp
  ${_w}/ReportSetupForm.h ${_w}/ReportSetupForm.cpp
  ${_w}/ReportStatusForm.h ${_w}/ReportStatusForm.cpp
  ${_w}/PrinterSetupForm.h ${_w}/PrinterSetupForm.cpp
  ${_w}/ReportPreviewForm.h ${_w}/ReportPreviewForm.cpp
  ${_w}/StockReportWindows.h ${_w}/StockReportWindows.cpp)
target_link_libraries(report_windows PUBLIC report Qt6::Widgets)

tirn_test(NAME report_previewscrollbox_test LABEL gui
  SOURCES ${_w}/tests/PreviewScrollBoxTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_printersetupform_test LABEL gui LAYOUT
  SOURCES ${_w}/tests/PrinterSetupFormTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_stockwindows_test LABEL gui
  SOURCES ${_w}/tests/StockReportWindowsTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_stockwindows_gallery LABEL gui LAYOUT
  SOURCES ${_w}/tests/StockReportWindowsGalleryTest.cpp LIBS report_windows report_fake)
