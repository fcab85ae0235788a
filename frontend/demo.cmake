# The demo's helper that writes a valid form file onto the demo diskette (see scripts/demo.sh).
add_executable(demo-form ${CMAKE_CURRENT_LIST_DIR}/demo/DemoForm.cpp)
target_link_libraries(demo-form PRIVATE identify_test_fixtures)
set_target_properties(demo-form PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_test(NAME frontend_demo_form_test
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tests/demo-form-test.sh $<TARGET_FILE:demo-form>)
set_tests_properties(frontend_demo_form_test PROPERTIES LABELS unit TIMEOUT 60)

# What the demo runs and nothing more: ./run builds only this, ./test builds the rest.
add_custom_target(demo)
add_dependencies(demo brevane MirrantClient Tirn1 Tirnc impborl reception-server demo-form)
if(CMAKE_GENERATOR STREQUAL "Ninja")
  add_test(NAME frontend_demo_target_test
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/tests/demo-target-test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(frontend_demo_target_test PROPERTIES LABELS unit TIMEOUT 60)
endif()
