# The platform layer's own pieces and their tests.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Cp1252.h ${CMAKE_CURRENT_LIST_DIR}/Cp1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Drives.h ${CMAKE_CURRENT_LIST_DIR}/Drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.h ${CMAKE_CURRENT_LIST_DIR}/DynamicLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExeFolder.h ${CMAKE_CURRENT_LIST_DIR}/ExeFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Files.h ${CMAKE_CURRENT_LIST_DIR}/Files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Formatting.h ${CMAKE_CURRENT_LIST_DIR}/Formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Variant.h ${CMAKE_CURRENT_LIST_DIR}/Variant.cpp)

tirn_test(NAME platform_cp1252_test LABEL unit SOURCES tests/Cp1252Test.cpp LIBS platform)
tirn_test(NAME platform_drives_test LABEL unit SOURCES tests/DrivesTest.cpp LIBS platform)
tirn_test(NAME platform_files_test LABEL unit SOURCES tests/FilesTest.cpp LIBS platform)
tirn_test(NAME platform_formatting_test LABEL unit SOURCES tests/FormattingTest.cpp LIBS platform)
tirn_test(NAME platform_variant_test LABEL unit SOURCES tests/VariantTest.cpp LIBS platform)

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
