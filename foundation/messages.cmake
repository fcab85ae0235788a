# The message window and the message functions.
set(_m ${CMAKE_CURRENT_LIST_DIR})
target_sources(foundation PRIVATE
  ${_m}/MessageArt.h ${_m}/MessageArt.cpp
  ${_m}/FormMensagem.h ${_m}/FormMensagem.cpp
  ${_m}/qorDialogs.h ${_m}/qorDialogs.cpp)

tirn_test(NAME foundation_qordialogs_test LABEL gui
  SOURCES ${_m}/tests/qorDialogsTest.cpp LIBS foundation)
tirn_test(NAME foundation_qordialogs_gallery LABEL gui XVFB
  SOURCES ${_m}/tests/qorDialogsGalleryTest.cpp LIBS foundation)
tirn_test(NAME foundation_qordialogs_layout LABEL gui LAYOUT
  SOURCES ${_m}/tests/qorDialogsLayoutTest.cpp LIBS foundation)
