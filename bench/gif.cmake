# The GIF reader against giflib's DGifSlurp on a picture ImageMagick draws.
find_package(GIF REQUIRED)
tirn_bench(NAME bench_gif SOURCES ${CMAKE_CURRENT_LIST_DIR}/GifBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RatioReporter.h
  LIBS gif GIF::GIF)
