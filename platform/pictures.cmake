# The picture-format registry and the JPEG loader behind it.
find_package(JPEG REQUIRED)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PictureFormats.h ${CMAKE_CURRENT_LIST_DIR}/PictureFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegPicture.h ${CMAKE_CURRENT_LIST_DIR}/JpegPicture.cpp)
target_link_libraries(platform PUBLIC JPEG::JPEG)

tirn_test(NAME platform_pictureformats_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PictureFormatsTest.cpp
  LIBS platform)
