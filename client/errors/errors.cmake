# The client's failure classes, block size and small text routines.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Exceptions.h ${CMAKE_CURRENT_LIST_DIR}/Exceptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextRoutines.h ${CMAKE_CURRENT_LIST_DIR}/TextRoutines.cpp)

tirn_test(NAME client_text_routines_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TextRoutinesTest.cpp LIBS client)
