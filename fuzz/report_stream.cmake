# Fuzz target of the report stream reader.
tirn_fuzz(NAME fuzz_report_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportStreamFuzz.cpp LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/report_stream)
