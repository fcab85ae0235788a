# The module-folder lookup that Tirn1 uses to find the checksum library beside itself.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ModulePath.h ${CMAKE_CURRENT_LIST_DIR}/ModulePath.cpp)

tirn_test(NAME platform_module_path_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ModulePathTest.cpp LIBS platform)
