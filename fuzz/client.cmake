# Fuzz targets of the communications client's readers of outside files.
tirn_fuzz(NAME fuzz_data_packet_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataPacketTableFuzz.cpp LIBS client
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/data_packet)
tirn_fuzz(NAME fuzz_form_header SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormHeaderFuzz.cpp LIBS client frontend
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/form_header)
tirn_fuzz(NAME fuzz_protocol_record SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolRecordFuzz.cpp LIBS client
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/protocol_record)
