# Fuzz targets of the report engine's readers of outside bytes.
tirn_fuzz(NAME fuzz_rtf_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/RtfFormatFuzz.cpp LIBS report
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/rtf_format)
