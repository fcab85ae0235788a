# The main window as the applicant sees it, offscreen and under Xvfb with the system's fonts.
tirn_test(NAME frontend_principal_layout LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TfBrevanePrincipalLayoutTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DriveFixture.h ${CMAKE_CURRENT_LIST_DIR}/tests/DriveFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/RecordingView.h
  LIBS frontend identify_test_fixtures)
target_compile_definitions(frontend_principal_layout PRIVATE ${fake_mirrant_paths})
add_dependencies(frontend_principal_layout fake_mirrant_complete fake_mirrant_incomplete)
function(frontend_layout_libraries)
  foreach(library MirrantClient Tirn1 Tirnc impborl)
    add_dependencies(frontend_principal_layout ${library})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL frontend_layout_libraries)
