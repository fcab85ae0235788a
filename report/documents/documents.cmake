# The document outputs of a report: RTF and HTML.
target_sources(report PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentReport.h ${CMAKE_CURRENT_LIST_DIR}/DocumentReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfFiler.h ${CMAKE_CURRENT_LIST_DIR}/RtfFiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HtmlFiler.h ${CMAKE_CURRENT_LIST_DIR}/HtmlFiler.cpp)
