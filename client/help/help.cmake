# The transfer window's help document ships into the program folder with the library.
if(TIRN_FUZZ)
  return()
endif()
add_custom_command(OUTPUT ${TIRN_BIN_DIR}/MirrantClient.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/MirrantClient.html
    ${TIRN_BIN_DIR}/MirrantClient.html
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/MirrantClient.html)
add_custom_target(mirrant_client_help DEPENDS ${TIRN_BIN_DIR}/MirrantClient.html)
add_dependencies(MirrantClient mirrant_client_help)

tirn_test(NAME client_help_test LABEL gui LAYOUT SMALLSCREEN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientHelpTest.cpp LIBS client)
add_dependencies(client_help_test mirrant_client_help)
