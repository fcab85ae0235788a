# One send session checked against bytes written by hand, from the client's side and the stand-in server's.
if(TIRN_FUZZ)
  return()
endif()

tirn_test(NAME client_send_session_transcript_test LABEL e2e
  SOURCES tests/SendSessionTranscriptTest.cpp tests/SessionTranscript.h tests/SessionTranscript.cpp
    tests/PlainLoopback.h tests/PlainLoopback.cpp
  LIBS client reception_server_core)
target_compile_definitions(client_send_session_transcript_test PRIVATE
  TRANSCRIPT_ASSETS="${CMAKE_CURRENT_LIST_DIR}/tests/assets")
