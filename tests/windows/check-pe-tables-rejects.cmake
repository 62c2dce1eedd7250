# The table check must reject a DLL that exports an extra name and imports the
# compiler runtime: runs the check on such a DLL and expects both faults named.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DFILE=${FILE} -DEXPORTS=clap_entry
  -P ${CMAKE_CURRENT_LIST_DIR}/check-pe-tables.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check accepted ${FILE}:\n${out}${err}")
endif()
foreach(fault "unexpected exports: extra_export" "non-system import: libstdc\\+\\+-6.dll")
  if(NOT err MATCHES "${fault}")
    message(FATAL_ERROR "the check did not report '${fault}':\n${err}")
  endif()
endforeach()
