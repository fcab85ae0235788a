# Configuration files, form header validation and the protocol record.
target_sources(client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormHeader.h ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecord.h
  ${CMAKE_CURRENT_LIST_DIR}/OriginCode.h ${CMAKE_CURRENT_LIST_DIR}/OriginCode.cpp)

tirn_test(NAME client_origin_code_test LABEL unit SOURCES tests/OriginCodeTest.cpp LIBS client)
