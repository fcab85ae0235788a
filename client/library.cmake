# MirrantClient: the library's state and operations in `client`, its C exports in MirrantClient.so.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClient.h
  ${CMAKE_CURRENT_LIST_DIR}/ShortString.h ${CMAKE_CURRENT_LIST_DIR}/ShortString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VariantBridge.h ${CMAKE_CURRENT_LIST_DIR}/VariantBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantClientMessages.h ${CMAKE_CURRENT_LIST_DIR}/MirrantClientMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataPacketTable.h ${CMAKE_CURRENT_LIST_DIR}/DataPacketTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostApplication.h ${CMAKE_CURRENT_LIST_DIR}/HostApplication.cpp)
target_link_libraries(client PUBLIC Qt6::Core Qt6::Widgets)

tirn_test(NAME client_data_packet_table_test LABEL unit SOURCES tests/DataPacketTableTest.cpp LIBS client)
tirn_test(NAME client_short_string_test LABEL unit SOURCES tests/ShortStringTest.cpp LIBS client)
tirn_test(NAME client_variant_bridge_test LABEL unit SOURCES tests/VariantBridgeTest.cpp LIBS client)
