# The platform layer's own pieces and their tests.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Formatting.h ${CMAKE_CURRENT_LIST_DIR}/Formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Variant.h ${CMAKE_CURRENT_LIST_DIR}/Variant.cpp)

tirn_test(NAME platform_formatting_test LABEL unit SOURCES tests/FormattingTest.cpp LIBS platform)
tirn_test(NAME platform_variant_test LABEL unit SOURCES tests/VariantTest.cpp LIBS platform)
