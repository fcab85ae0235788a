# Fuzz targets of the platform layer's readers of outside bytes.
tirn_fuzz(NAME fuzz_profile_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProfileFileFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/profile_file)
tirn_fuzz(NAME fuzz_cp1252 SOURCES ${CMAKE_CURRENT_LIST_DIR}/Cp1252Fuzz.cpp LIBS platform)
tirn_fuzz(NAME fuzz_drive_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/DriveListFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/drive_list)
tirn_fuzz(NAME fuzz_host_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/HostFilesFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/host_files)
tirn_fuzz(NAME fuzz_bitmap_logo SOURCES ${CMAKE_CURRENT_LIST_DIR}/BitmapLogoFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bitmap_logo)
