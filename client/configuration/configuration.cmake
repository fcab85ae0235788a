# Configuration files, form header validation and the protocol record.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormHeader.h
  ${CMAKE_CURRENT_LIST_DIR}/OriginCode.h ${CMAKE_CURRENT_LIST_DIR}/OriginCode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFile.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.h ${CMAKE_CURRENT_LIST_DIR}/BinaryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurationManager.h ${CMAKE_CURRENT_LIST_DIR}/ConfigurationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.h ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageFiles.h ${CMAKE_CURRENT_LIST_DIR}/PackageFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValidationManager.h ${CMAKE_CURRENT_LIST_DIR}/ValidationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrantProtocolManager.h ${CMAKE_CURRENT_LIST_DIR}/MirrantProtocolManager.cpp)
target_link_libraries(client PUBLIC compression_routines)

tirn_test(NAME client_origin_code_test LABEL unit SOURCES tests/OriginCodeTest.cpp LIBS client)
tirn_test(NAME client_configuration_file_test LABEL unit SOURCES tests/ConfigurationFileTest.cpp LIBS client)
tirn_test(NAME client_configuration_manager_test LABEL unit SOURCES tests/ConfigurationManagerTest.cpp tests/RaisedMessage.h LIBS client)
tirn_test(NAME client_protocol_record_test LABEL unit
  SOURCES tests/ProtocolRecordTest.cpp tests/PackageSteps.h tests/PackageSteps.cpp LIBS client)
tirn_test(NAME client_validation_manager_test LABEL unit
  SOURCES tests/ValidationManagerTest.cpp tests/RaisedMessage.h tests/PackageSteps.h tests/PackageSteps.cpp LIBS client)
tirn_test(NAME client_mirrant_protocol_manager_test LABEL unit
  SOURCES tests/MirrantProtocolManagerTest.cpp tests/RaisedMessage.h tests/PackageSteps.h tests/PackageSteps.cpp LIBS client)
