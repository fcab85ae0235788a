# The demo's helper that writes a valid form file onto the demo diskette (see scripts/demo.sh).
add_executable(demo-form ${CMAKE_CURRENT_LIST_DIR}/demo/DemoForm.cpp)
target_link_libraries(demo-form PRIVATE identify_test_fixtures)
set_target_properties(demo-form PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
