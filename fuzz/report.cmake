# Fuzz targets of the report engine's readers of outside bytes.
tirn_fuzz(NAME fuzz_rtf_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/RtfFormatFuzz.cpp LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/rtf_format)

# The memo buffer's stream loader and the HTML output's template, printed to a scripted printer.
set(_report_fake ${CMAKE_SOURCE_DIR}/report/tests/FakePrinterBackend.cpp ${CMAKE_SOURCE_DIR}/report/tests/RecordingReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportFuzzSetup.h)
tirn_fuzz(NAME fuzz_memo_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/MemoStreamFuzz.cpp ${_report_fake} LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/memo_stream)
tirn_fuzz(NAME fuzz_html_template SOURCES ${CMAKE_CURRENT_LIST_DIR}/HtmlTemplateFuzz.cpp ${_report_fake} LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/html_template)
foreach(target fuzz_memo_stream fuzz_html_template)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE TIRN_FONTCONFIG_FILE="${CMAKE_BINARY_DIR}/fonts.conf")
  endif()
endforeach()
tirn_fuzz(NAME fuzz_cups_strings SOURCES ${CMAKE_CURRENT_LIST_DIR}/CupsStringsFuzz.cpp LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/cups_strings)
