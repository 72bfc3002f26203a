# Fails unless the library exports exactly the device interface and the test control.
set(expected
  ADC_BulkContinuousEnd ADC_FullStartRing ADC_ReadData DACDirect DIO_ConfigureMasked
  DIO_ReadAll DIO_WriteAll GetDevices VORTAQ_CloseDevice VORTAQ_Test_FailNext VORTAQ_Test_Reset)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
set(exported)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^.* [A-Za-z] " "" name "${entry}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  list(APPEND exported ${name})
endforeach()
list(REMOVE_DUPLICATES exported)
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${exported}")
