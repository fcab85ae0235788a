# Fuzz targets of the picture readers: the GIF reader and the JPEG loader.
tirn_fuzz(NAME fuzz_gif_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/GifDecodeFuzz.cpp LIBS gif
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/gif_decode)
tirn_fuzz(NAME fuzz_jpeg_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/JpegDecodeFuzz.cpp LIBS platform
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/jpeg_decode)
