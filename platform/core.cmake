# The platform layer's own pieces and their tests.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Cp1252.h ${CMAKE_CURRENT_LIST_DIR}/Cp1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drives.h ${CMAKE_CURRENT_LIST_DIR}/Drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.h ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Events.h ${CMAKE_CURRENT_LIST_DIR}/Events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExceptionHook.h ${CMAKE_CURRENT_LIST_DIR}/ExceptionHook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExeFolder.h ${CMAKE_CURRENT_LIST_DIR}/ExeFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Files.h ${CMAKE_CURRENT_LIST_DIR}/Files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formatting.h ${CMAKE_CURRENT_LIST_DIR}/Formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Host.h ${CMAKE_CURRENT_LIST_DIR}/Host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.h ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalePaper.h ${CMAKE_CURRENT_LIST_DIR}/LocalePaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Registry.h ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.h ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemInfo.h ${CMAKE_CURRENT_LIST_DIR}/SystemInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Variant.h ${CMAKE_CURRENT_LIST_DIR}/Variant.cpp)

foreach(test Cp1252 Drives ExceptionHook Files Formatting IniFile LocalePaper Registry SystemInfo Variant)
  string(TOLOWER ${test} name)
  tirn_test(NAME platform_${name}_test LABEL unit SOURCES tests/${test}Test.cpp LIBS platform)
endforeach()
tirn_test(NAME platform_host_test LABEL unit SOURCES tests/HostTest.cpp LIBS platform Qt6::Network)

# Two small libraries with a shared export name, opened by the loader test.
if(NOT TIRN_FUZZ)
  foreach(fixture One Two)
    add_library(platform_fixture_${fixture} MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/fixtures/Library${fixture}.c)
    set_target_properties(platform_fixture_${fixture} PROPERTIES
      PREFIX "" OUTPUT_NAME "Fixture${fixture}"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fixtures)
  endforeach()
  tirn_test(NAME platform_dynamic_library_test LABEL unit SOURCES tests/DynamicLibraryTest.cpp LIBS platform)
  add_dependencies(platform_dynamic_library_test platform_fixture_One platform_fixture_Two)
  target_compile_definitions(platform_dynamic_library_test PRIVATE
    FIXTURE_LIBRARY_ONE="$<TARGET_FILE:platform_fixture_One>"
    FIXTURE_LIBRARY_TWO="$<TARGET_FILE:platform_fixture_Two>")
endif()
