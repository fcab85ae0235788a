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
tirn_test(NAME platform_screen_placement_test LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ScreenPlacementTest.cpp LIBS platform)
# The same under a window manager, whose frames a window learns of only once it is on the screen.
if(NOT TIRN_FUZZ)
  find_program(TIRN_OPENBOX openbox REQUIRED)
  set(_wm platform_screen_placement_test_xcb_wm)
  add_test(NAME ${_wm}
    COMMAND xvfb-run -a -s "-screen 0 1366x768x24" ${CMAKE_SOURCE_DIR}/testsupport/WithWindowManager.sh
      ${TIRN_OPENBOX} $<TARGET_FILE:platform_screen_placement_test>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-programs/platform_screen_placement_test)
  set_tests_properties(${_wm} PROPERTIES LABELS gui TIMEOUT 300 RESOURCE_LOCK platform_screen_placement_test SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2;TIRN_WINDOW_MANAGER=openbox;XDG_CONFIG_HOME=${TIRN_TEST_STATE_DIR}/${_wm}/config;XDG_CACHE_HOME=${TIRN_TEST_STATE_DIR}/${_wm}/cache;XDG_RUNTIME_DIR=${TIRN_TEST_STATE_DIR}/${_wm}/runtime;TIRN_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts;${TIRN_SANITIZER_ENV}")
endif()
