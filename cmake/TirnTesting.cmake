# Test registration shared by every subsystem.
#
#   tirn_test(NAME n LABEL unit|gui|e2e|external SOURCES ... [LIBS ...] [XVFB] [NOAPP] [LAYOUT [SMALLSCREEN]]
#             [WINDOW_MANAGER scale] [TIMEOUT s] [SLOW suffix=cases]
#             [ENV NAME=value ...])
#
# Builds one GoogleTest program linked with the common test main (QApplication on
# the offscreen platform, pinned fonts) and registers it with CTest. Each test gets
# its own program folder (so its own work folder), registry store and configuration
# home, so test programs running in parallel never share state.
# XVFB runs the program under xvfb-run on the xcb platform instead.
# NOAPP links the plain main instead, for a program that must start without a QApplication.
# A program that skipped cases (and failed none) shows as skipped, from the exit code 77 the mains
# give it; no line of output can pass for it, not even a child's echoed by a failing case.
# A program that runs no case fails, and so does a gui test that skips where xvfb-run is installed
# (testsupport/TestRun.h): the program learns its label from TIRN_TEST_LABEL.
# ENV adds to the environment the tests get, over the defaults (FONTCONFIG_FILE for a test of fonts).
# SLOW runs the cases a GoogleTest filter names (those that take long by their nature, such as one
# that waits out a timeout) as the test n_suffix of their own, so that n reports a failure as soon
# as its other cases have run. The two never run at once: they share the program folder.
# LAYOUT also registers n_xcb_x1 and n_xcb_x2: the same program under its own Xvfb on the xcb
# platform with the system's fontconfig (TIRN_FONTS=system) at QT_SCALE_FACTOR 1 and 2, for the
# layout checks of testsupport/LayoutCheck.h. SMALLSCREEN adds n_xcb_small_x2: a 1366x768 screen
# at scale 2 (683 x 384 logical pixels), for windows that can be large. The variants never run
# at once: they share the program folder.
# WINDOW_MANAGER also registers n_xcb_wm: the same program beside openbox (testsupport/
# WithWindowManager.sh) under its own 1366x768 Xvfb at that QT_SCALE_FACTOR, for windows placed by
# frames that a window learns of only once it is on the screen.
set(TIRN_TEST_STATE_DIR ${CMAKE_BINARY_DIR}/test-state)
configure_file(${CMAKE_SOURCE_DIR}/testsupport/fonts.conf.in ${CMAKE_BINARY_DIR}/fonts.conf @ONLY)

function(tirn_test)
  if(TIRN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "XVFB;NOAPP;LAYOUT;SMALLSCREEN" "NAME;LABEL;TIMEOUT;SLOW;WINDOW_MANAGER" "SOURCES;LIBS;ENV"
                        ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "tirn_test(${T_NAME}) needs a LABEL")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set(folder ${CMAKE_BINARY_DIR}/test-programs/${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(T_NOAPP)
    target_link_libraries(${T_NAME} PRIVATE tirn_plaintestmain ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE tirn_testmain ${T_LIBS})
  endif()
  set(platform offscreen)
  set(cmd $<TARGET_FILE:${T_NAME}>)
  if(T_XVFB)
    set(platform xcb)
    set(cmd xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${T_NAME}>)
  endif()
  set(tests ${T_NAME})
  if(T_SLOW)
    string(REPLACE "=" ";" slow "${T_SLOW}")
    list(GET slow 0 slowSuffix)
    list(GET slow 1 slowCases)
    # The cases of child runs stay left out, as the test main leaves them out without a filter.
    add_test(NAME ${T_NAME} COMMAND ${cmd} --gtest_filter=-*Child.*:${slowCases} WORKING_DIRECTORY ${folder})
    add_test(NAME ${T_NAME}_${slowSuffix} COMMAND ${cmd} --gtest_filter=${slowCases} WORKING_DIRECTORY ${folder})
    list(APPEND tests ${T_NAME}_${slowSuffix})
    # Both runs share the program folder, and with it the work folder beside the program.
    set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK ${T_NAME})
  else()
    add_test(NAME ${T_NAME} COMMAND ${cmd} WORKING_DIRECTORY ${folder})
  endif()
  set(labels ${T_LABEL})
  if(T_NAME IN_LIST TIRN_THREADED_TESTS)
    list(APPEND labels threads)
    if(TARGET threaded_tests)
      add_dependencies(threaded_tests ${T_NAME})
    endif()
  endif()
  foreach(test ${tests})
    set_tests_properties(${test} PROPERTIES
      LABELS "${labels}"
      TIMEOUT ${T_TIMEOUT}
      SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fonts.conf;BREVANE_REGISTRY=${TIRN_TEST_STATE_DIR}/${test}/registry.ini;XDG_CONFIG_HOME=${TIRN_TEST_STATE_DIR}/${test}/config;XDG_RUNTIME_DIR=${TIRN_TEST_STATE_DIR}/${test}/runtime;TIRN_BIN_DIR=${TIRN_BIN_DIR};TIRN_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts;${TIRN_SANITIZER_ENV}")
    if(T_ENV)
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${T_ENV})
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TIRN_TEST_LABEL=${T_LABEL})
  endforeach()
  if(T_LAYOUT)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_NAME})
    # suffix:screen:scale
    set(variants "x1:1280x1024:1" "x2:1280x1024:2")
    if(T_SMALLSCREEN)
      list(APPEND variants "small_x2:1366x768:2")
    endif()
    foreach(entry ${variants})
      string(REPLACE ":" ";" entry "${entry}")
      list(GET entry 0 suffix)
      list(GET entry 1 screen)
      list(GET entry 2 scale)
      # The pictures of a screen other than the usual one are named after it.
      set(screenName "")
      if(NOT screen STREQUAL "1280x1024")
        set(screenName ${screen})
      endif()
      set(variant ${T_NAME}_xcb_${suffix})
      add_test(NAME ${variant}
        COMMAND xvfb-run -a -s "-screen 0 ${screen}x24" $<TARGET_FILE:${T_NAME}>
        WORKING_DIRECTORY ${folder})
      set_tests_properties(${variant} PROPERTIES
        LABELS "${T_LABEL}"
        TIMEOUT ${T_TIMEOUT}
        RESOURCE_LOCK ${T_NAME}
        SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${scale};TIRN_SCREEN=${screenName};TIRN_FONTS=system;FONTCONFIG_FILE=/etc/fonts/fonts.conf;BREVANE_REGISTRY=${TIRN_TEST_STATE_DIR}/${variant}/registry.ini;XDG_CONFIG_HOME=${TIRN_TEST_STATE_DIR}/${variant}/config;XDG_RUNTIME_DIR=${TIRN_TEST_STATE_DIR}/${variant}/runtime;TIRN_BIN_DIR=${TIRN_BIN_DIR};TIRN_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts;${TIRN_SANITIZER_ENV}")
    endforeach()
  endif()
  if(T_WINDOW_MANAGER)
    find_program(TIRN_OPENBOX openbox REQUIRED)
    set(variant ${T_NAME}_xcb_wm)
    add_test(NAME ${variant}
      COMMAND xvfb-run -a -s "-screen 0 1366x768x24" ${CMAKE_SOURCE_DIR}/testsupport/WithWindowManager.sh
        ${TIRN_OPENBOX} $<TARGET_FILE:${T_NAME}>
      WORKING_DIRECTORY ${folder})
    set_tests_properties(${T_NAME} ${variant} PROPERTIES RESOURCE_LOCK ${T_NAME})
    set_tests_properties(${variant} PROPERTIES
      LABELS "${T_LABEL}"
      TIMEOUT ${T_TIMEOUT}
      SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${T_WINDOW_MANAGER};TIRN_WINDOW_MANAGER=openbox;FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fonts.conf;BREVANE_REGISTRY=${TIRN_TEST_STATE_DIR}/${variant}/registry.ini;XDG_CONFIG_HOME=${TIRN_TEST_STATE_DIR}/${variant}/config;XDG_CACHE_HOME=${TIRN_TEST_STATE_DIR}/${variant}/cache;XDG_RUNTIME_DIR=${TIRN_TEST_STATE_DIR}/${variant}/runtime;TIRN_BIN_DIR=${TIRN_BIN_DIR};TIRN_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts;TIRN_TEST_LABEL=${T_LABEL};${TIRN_SANITIZER_ENV}")
  endif()
endfunction()

# tirn_fuzz(NAME n SOURCES ... LIBS ... [CORPUS dir])
# In the fuzz build: a libFuzzer program, and fuzz-seeds/n naming its seed folder for
# scripts/fuzz-explore.sh. In the normal build, when the fuzz build exists: a test that replays
# every seed and every input kept in fuzz/regressions/n once, in a work folder of its own. It
# explores nothing, so a checkout gives the same result every run; exploring is the script's.
function(tirn_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(F_CORPUS AND NOT IS_DIRECTORY ${F_CORPUS})
    message(FATAL_ERROR "tirn_fuzz(${F_NAME}): the seed folder ${F_CORPUS} is missing")
  endif()
  if(TIRN_FUZZ)
    add_executable(${F_NAME} ${F_SOURCES})
    target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${F_NAME})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seeds/${F_NAME} "${F_CORPUS}\n")
  elseif(TIRN_FUZZ_BIN_DIR)
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${F_NAME})
    set(inputs)
    if(F_CORPUS)
      file(GLOB inputs CONFIGURE_DEPENDS ${F_CORPUS}/*)
    endif()
    # A target that never had a find has no folder there.
    file(GLOB kept CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/regressions/${F_NAME}/*)
    list(APPEND inputs ${kept})
    # Listed files each run once; with none, -runs=0 runs the empty input alone. The seed is
    # pinned so that nothing of the run comes from the clock.
    add_test(NAME ${F_NAME}
      COMMAND sh -c "mkdir -p '${work}' && cd '${work}' && exec '${TIRN_FUZZ_BIN_DIR}/${F_NAME}' \"$@\"" fuzz
              -runs=0 -seed=1 -timeout=10 -rss_limit_mb=2048 ${inputs})
    set_tests_properties(${F_NAME} PROPERTIES LABELS "unit;fuzz" TIMEOUT 120
      ENVIRONMENT "TIRN_BIN_DIR=${TIRN_FUZZ_BIN_DIR};UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitizers/leaks.supp")
  endif()
endfunction()

# tirn_bench(NAME n SOURCES ... LIBS ...): a Google Benchmark program
# in build/benchmarks, run by ./test after the build (it prints ratios; it never fails on speed).
function(tirn_bench)
  if(TIRN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

if(TIRN_FUZZ)
  add_custom_target(fuzz_all)
  # Made again by each tirn_fuzz, so a target that is gone leaves no name behind.
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/fuzz-seeds)
endif()
