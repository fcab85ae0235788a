# Fuzz targets of the platform layer's readers of outside bytes.
tirn_fuzz(NAME fuzz_profile_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProfileFileFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/profile_file)
tirn_fuzz(NAME fuzz_cp1252 SOURCES ${CMAKE_CURRENT_LIST_DIR}/Cp1252Fuzz.cpp LIBS platform)
