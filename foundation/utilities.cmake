# The general utilities and their tests.
target_sources(foundation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GeneralUtilities.h ${CMAKE_CURRENT_LIST_DIR}/GeneralUtilities.cpp)

if(NOT TIRN_FUZZ)
  tirn_test(NAME foundation_general_utilities_test LABEL unit
            SOURCES tests/GeneralUtilitiesTest.cpp LIBS foundation)
  add_dependencies(foundation_general_utilities_test platform_fixture_One)
  target_compile_definitions(foundation_general_utilities_test PRIVATE
    FIXTURE_LIBRARY_ONE="$<TARGET_FILE:platform_fixture_One>")
endif()
