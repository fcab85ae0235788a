# Sanitizer builds of the tests, each in a build folder of its own (./test makes both):
#   -DTIRN_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer, no recovery: the unit,
#                            gui and e2e suites run under it.
#   -DTIRN_SANITIZE=thread   ThreadSanitizer: the programs whose threads meet (label "threads").
# Every test gets the runtime's options; the suppression files beside this one name only outside
# libraries' own findings, each with its reason.
set(TIRN_SANITIZE "" CACHE STRING "Sanitizer build of the tests: address (with undefined) or thread")
set(TIRN_SANITIZER_ENV "")
set(_supp ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
if(TIRN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(TIRN_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${_supp}/leaks.supp:print_suppressions=0")
elseif(TIRN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # die_after_fork=0: QProcess starts its child with clone(CLONE_VM|CLONE_VFORK); the runtime takes
  # that child for a fork of a threaded process and, sharing its memory, marks the parent so that
  # the parent's next thread would end it. The child only runs exec.
  set(TIRN_SANITIZER_ENV
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=${_supp}/threads.supp")
elseif(NOT TIRN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TIRN_SANITIZE is address, thread or empty, not '${TIRN_SANITIZE}'")
endif()
if(NOT TIRN_SANITIZE STREQUAL "")
  # The sanitizers' own advice, -O1, and line tables alone: reports keep their files and lines, and
  # the instrumented builds take about a third less time, most of ./test's.
  foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  endforeach()
endif()

# The programs whose threads meet: the transport and its sockets, the archive's dates beside a
# host thread, the transfer roads and their window, the stand-in server and the whole road against
# its threads.
set(TIRN_THREADED_TESTS platform_socket_test compression_archiver_test client_mirrant_server_test
    client_connection_negotiation_test client_remote_session_test client_transfer_blocks_test
    client_transfer_roads_test client_tf_mirrant_client_test reception_server_program_test
    frontend_whole_road_test)
if(TIRN_SANITIZE STREQUAL "thread")
  add_custom_target(threaded_tests)
endif()
