# Brevane's help document ships into the program folder with the program.
add_custom_command(OUTPUT ${TIRN_BIN_DIR}/Brevane.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/help/Brevane.html ${TIRN_BIN_DIR}/Brevane.html
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help/Brevane.html)
add_custom_target(brevane_help DEPENDS ${TIRN_BIN_DIR}/Brevane.html)
add_dependencies(brevane brevane_help)

tirn_test(NAME frontend_help_test LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BrevaneHelpTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DriveFixture.h ${CMAKE_CURRENT_LIST_DIR}/tests/DriveFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/RecordingView.h
  LIBS frontend)
target_compile_definitions(frontend_help_test PRIVATE ${fake_mirrant_paths})
add_dependencies(frontend_help_test brevane_help fake_mirrant_complete fake_mirrant_incomplete)
function(frontend_help_libraries)
  foreach(library MirrantClient Tirn1 Tirnc impborl)
    add_dependencies(frontend_help_test ${library})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL frontend_help_libraries)
