# The module-folder lookup that Tirn1 uses to find the checksum library beside itself.
include_guard(GLOBAL)
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ModulePath.h ${CMAKE_CURRENT_LIST_DIR}/ModulePath.cpp)
