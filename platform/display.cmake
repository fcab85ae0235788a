# Showing windows: whether a display can be reached, the fonts the windows are drawn with, and
# the toolkit's texts in Portuguese, the help window for a desktop without a viewer, and where
# windows open on the screen.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Display.h ${CMAKE_CURRENT_LIST_DIR}/Display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontSubstitutions.h ${CMAKE_CURRENT_LIST_DIR}/FontSubstitutions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtTranslations.h ${CMAKE_CURRENT_LIST_DIR}/QtTranslations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.h ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenPlacement.h ${CMAKE_CURRENT_LIST_DIR}/ScreenPlacement.cpp)

if(TIRN_FUZZ)
  return()
endif()
tirn_test(NAME platform_display_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DisplayTest.cpp LIBS platform)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tests/assets/hostile-fonts.conf.in
  ${CMAKE_BINARY_DIR}/tests/hostile-fonts.conf @ONLY)
tirn_test(NAME platform_font_substitutions_test LABEL gui NOAPP
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FontSubstitutionsTest.cpp LIBS platform Qt6::Gui
  ENV FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/tests/hostile-fonts.conf)
tirn_test(NAME platform_qt_translations_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/QtTranslationsTest.cpp LIBS platform)
tirn_test(NAME platform_help_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/HelpTest.cpp LIBS platform)
# Also beside a window manager, whose frames a window learns of only once it is on the screen.
tirn_test(NAME platform_screen_placement_test LABEL gui LAYOUT SMALLSCREEN WINDOW_MANAGER 2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ScreenPlacementTest.cpp LIBS platform)
