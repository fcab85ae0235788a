# Colour buttons, their faces and glyphs, the colour utilities and the round caption button.
set(_b ${CMAKE_CURRENT_LIST_DIR})
target_sources(foundation PRIVATE
  ${_b}/ColorUtils.h ${_b}/ColorUtils.cpp
  ${_b}/Gradient.h ${_b}/Gradient.cpp
  ${_b}/ButtonPattern.h ${_b}/ButtonPattern.cpp
  ${_b}/WaveSound.h ${_b}/WaveSound.cpp
  ${_b}/ColorButtonFace.h ${_b}/ColorButtonFace.cpp
  ${_b}/GlyphCache.h ${_b}/GlyphCache.cpp
  ${_b}/ButtonGlyph.h ${_b}/ButtonGlyph.cpp
  ${_b}/ColorButton.h ${_b}/ColorButton.cpp
  ${_b}/ColorPanel.h ${_b}/ColorPanel.cpp
  ${_b}/qorButton.h ${_b}/qorButton.cpp)
target_link_libraries(foundation PUBLIC Qt6::Multimedia)

tirn_test(NAME foundation_colorutils_test LABEL unit
  SOURCES ${_b}/tests/ColorUtilsTest.cpp LIBS foundation)
tirn_test(NAME foundation_colorbuttonface_test LABEL unit
  SOURCES ${_b}/tests/ColorButtonFaceTest.cpp LIBS foundation)
tirn_test(NAME foundation_colorbutton_test LABEL gui
  SOURCES ${_b}/tests/ColorButtonTest.cpp LIBS foundation)
tirn_test(NAME foundation_colorbutton_gallery LABEL gui XVFB
  SOURCES ${_b}/tests/ColorButtonGalleryTest.cpp LIBS foundation)
tirn_test(NAME foundation_qorbutton_test LABEL gui
  SOURCES ${_b}/tests/qorButtonTest.cpp LIBS foundation)
tirn_test(NAME foundation_colorpanel_test LABEL gui
  SOURCES ${_b}/tests/ColorPanelTest.cpp LIBS foundation)
tirn_test(NAME foundation_wavesound_test LABEL unit
  SOURCES ${_b}/tests/WaveSoundTest.cpp LIBS foundation)
