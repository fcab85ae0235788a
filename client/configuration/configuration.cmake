# Configuration files and data-packet tables, form header validation and the protocol record.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormHeader.h
  ${CMAKE_CURRENT_LIST_DIR}/OriginCode.h ${CMAKE_CURRENT_LIST_DIR}/OriginCode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFile.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.h ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataPacketTable.h ${CMAKE_CURRENT_LIST_DIR}/DataPacketTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationManager.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.h ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageFiles.h ${CMAKE_CURRENT_LIST_DIR}/PackageFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValidationManager.h ${CMAKE_CURRENT_LIST_DIR}/ValidationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantProtocolManager.h ${CMAKE_CURRENT_LIST_DIR}/MirrantProtocolManager.cpp)
target_link_libraries(client PUBLIC compression_routines)

if(TIRN_FUZZ)
  return()
endif()

# Form headers and real packages: used here and by the transfer window's tests.
add_library(client_package_steps STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tests/PackageSteps.h ${CMAKE_CURRENT_LIST_DIR}/tests/PackageSteps.cpp)
target_include_directories(client_package_steps PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests)
target_link_libraries(client_package_steps PUBLIC client GTest::gtest)

tirn_test(NAME client_origin_code_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/OriginCodeTest.cpp LIBS client)
tirn_test(NAME client_data_packet_table_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DataPacketTableTest.cpp LIBS client)
tirn_test(NAME client_configuration_file_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ConfigurationFileTest.cpp LIBS client)
tirn_test(NAME client_configuration_manager_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ConfigurationManagerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/RaisedMessage.h
  LIBS client)
tirn_test(NAME client_protocol_record_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ProtocolRecordTest.cpp LIBS client client_package_steps)
tirn_test(NAME client_validation_manager_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ValidationManagerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/RaisedMessage.h
  LIBS client client_package_steps)
tirn_test(NAME client_mirrant_protocol_manager_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MirrantProtocolManagerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/RaisedMessage.h
  LIBS client client_package_steps)
