# Runs one program (through the emulator when given) and fails unless it exits with 0
# and its standard output matches every regular expression in EXPECT (a ;-list).
# Usage: cmake -DCOMMAND=a;b;c -DEXPECT=re1;re2 -P run-and-expect.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${COMMAND} exited with ${rc}:\n${out}${err}")
endif()
foreach(pattern IN LISTS EXPECT)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "output lacks '${pattern}':\n${out}")
  endif()
endforeach()
message(STATUS "${out}")
