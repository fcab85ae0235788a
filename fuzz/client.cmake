# Fuzz targets of the communications client's readers of outside files.
tirn_fuzz(NAME fuzz_data_packet_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataPacketTableFuzz.cpp LIBS client
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/data_packet)
