# Every widget of the report engine: the stock report windows and the on-screen preview. The
# rest of report/ includes no widget header.
set(_w ${CMAKE_CURRENT_LIST_DIR})
add_library(report_windows STATIC
  ${_w}/PreviewScrollBox.h ${_w}/PreviewScrollBox.cpp
  ${_w}/ReportGlyphs.h ${_w}/ReportGlyphs.cpp
  ${_w}/PlacedWidgets.h
  ${_w}/WindowFailure.h ${_w}/WindowFailure.cpp
  ${_w}/UpDown.h ${_w}/UpDown.cpp
  ${_w}/qorRelSetupForm.h ${_w}/qorRelSetupForm.cpp
  ${_w}/qorRelPreviewForm.h ${_w}/qorRelPreviewForm.cpp
  ${_w}/ReportSetupForm.h ${_w}/ReportSetupForm.cpp
  ${_w}/ReportStatusForm.h ${_w}/ReportStatusForm.cpp
  ${_w}/PrinterSetupForm.h ${_w}/PrinterSetupForm.cpp
  ${_w}/ReportPreviewForm.h ${_w}/ReportPreviewForm.cpp
  ${_w}/StockReportWindows.h ${_w}/StockReportWindows.cpp)
target_link_libraries(report_windows PUBLIC report Qt6::Widgets)
# The windows install themselves when loaded (StockReportWindows.cpp); requiring its symbol keeps
# that file in every link, though nothing calls into it.
target_link_options(report_windows INTERFACE "LINKER:--require-defined=tirn_report_windows_installed")

tirn_test(NAME report_previewscrollbox_test LABEL gui
  SOURCES ${_w}/tests/PreviewScrollBoxTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_printersetupform_test LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${_w}/tests/PrinterSetupFormTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_stockwindows_test LABEL gui
  SOURCES ${_w}/tests/StockReportWindowsTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_stockwindows_gallery LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${_w}/tests/StockReportWindowsGalleryTest.cpp LIBS report_windows report_fake)
tirn_test(NAME report_qorrelsetupform_test LABEL gui
  SOURCES ${_w}/tests/qorRelSetupFormTest.cpp ${_w}/tests/InHouseRun.h LIBS report_windows report_fake)
tirn_test(NAME report_qorrelsetupform_defaultprinter_test LABEL gui
  SOURCES ${_w}/tests/qorRelSetupFormDefaultPrinterTest.cpp LIBS report_windows tirn_privatecupsd)
# The preview opens at its designed 800 x 600 only on a screen that holds it with its frame:
# wider than the offscreen platform's own.
file(WRITE ${CMAKE_BINARY_DIR}/offscreen-1280x1024.json
  "{ \"screens\": [ { \"name\": \"tirn\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024 } ] }\n")
tirn_test(NAME report_qorrelpreviewform_test LABEL gui
  SOURCES ${_w}/tests/qorRelPreviewFormTest.cpp ${_w}/tests/InHouseRun.h LIBS report_windows report_fake
  ENV QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_BINARY_DIR}/offscreen-1280x1024.json)
tirn_test(NAME report_qorrelpreviewreadback_test LABEL external
  SOURCES ${_w}/tests/qorRelPreviewReadBackTest.cpp ${_w}/tests/InHouseRun.h LIBS report_windows report_fake)
tirn_test(NAME report_inhousewindows_gallery LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${_w}/tests/InHouseWindowsGalleryTest.cpp ${_w}/tests/InHouseRun.h LIBS report_windows report_fake)
# Where the printer setup window opens after a print on a queue whose driver offers Letter alone,
# also beside a window manager at scale 1, which the test holds at times (WithWindowManager.sh names
# it to the test).
tirn_test(NAME report_printersetup_placement_test LABEL gui WINDOW_MANAGER 1
  SOURCES ${_w}/tests/PrinterSetupPlacementTest.cpp ${_w}/tests/InHouseRun.h
  LIBS report_windows report_fake tirn_privatecupsd)
