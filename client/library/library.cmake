# MirrantClient: the library's state and operations in `client`, its C exports in MirrantClient.so.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClientBinding.h
  ${CMAKE_CURRENT_LIST_DIR}/ShortString.h ${CMAKE_CURRENT_LIST_DIR}/ShortString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VariantBridge.h ${CMAKE_CURRENT_LIST_DIR}/VariantBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClientMessages.h ${CMAKE_CURRENT_LIST_DIR}/MirrantClientMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostApplication.h ${CMAKE_CURRENT_LIST_DIR}/HostApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClientState.h ${CMAKE_CURRENT_LIST_DIR}/MirrantClientState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClientLibrary.h ${CMAKE_CURRENT_LIST_DIR}/MirrantClientLibrary.cpp)
target_link_libraries(client PUBLIC foundation report Qt6::Core Qt6::Widgets)

# The shared library shows only its thirteen C exports: everything it takes from the static
# libraries stays inside it.
add_library(MirrantClient SHARED ${CMAKE_CURRENT_LIST_DIR}/MirrantClientExports.cpp)
set_target_properties(MirrantClient PROPERTIES
  PREFIX "" SUFFIX ".so"
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(MirrantClient PRIVATE client)
target_link_options(MirrantClient PRIVATE -Wl,--exclude-libs,ALL)
if(NOT TIRN_FUZZ)
  # Sanitizer builds leave their runtime's symbols to the program.
  target_link_options(MirrantClient PRIVATE -Wl,--no-undefined)
endif()

if(TIRN_FUZZ)
  return()
endif()

tirn_test(NAME client_short_string_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ShortStringTest.cpp LIBS client)
tirn_test(NAME client_variant_bridge_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/VariantBridgeTest.cpp LIBS client)
tirn_test(NAME client_mirrant_client_state_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientStateTest.cpp LIBS client)
tirn_test(NAME client_mirrant_client_file_sent_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientFileSentTest.cpp
  LIBS client compression report_fake client_receipt_check)
tirn_test(NAME client_mirrant_client_exports_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientExportsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientExports.h
  LIBS platform client_receipt_check reception_server_core client_package_steps)
add_dependencies(client_mirrant_client_exports_test MirrantClient)

# A host without a QApplication of its own: the plain test main, not the common one.
tirn_test(NAME client_mirrant_client_host_test LABEL gui NOAPP TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientHostTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantClientExports.h
  LIBS platform compression Qt6::Widgets)
add_dependencies(client_mirrant_client_host_test MirrantClient)
