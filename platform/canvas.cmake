# The drawing canvas with Windows graphics rules, shared by the buttons and the report engine.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GdiCanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/GdiCanvas.cpp)

tirn_test(NAME platform_gdicanvas_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/GdiCanvasTest.cpp
  LIBS platform)
