# Fuzz target of the front-end's reader of outside bytes: the message a later start sends.
tirn_fuzz(NAME fuzz_single_instance SOURCES ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceFuzz.cpp LIBS frontend
          CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/single_instance)
