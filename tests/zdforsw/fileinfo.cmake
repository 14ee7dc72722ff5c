# Included with ZYLDOR, FILES (a list) and EXPECTED (a regular expression): fails unless `zyldor
# info` on the files succeeds and its output matches the expression.
execute_process(COMMAND "${ZYLDOR}" info ${FILES} OUTPUT_VARIABLE info RESULT_VARIABLE failed)
if(failed OR NOT info MATCHES "${EXPECTED}")
  message(FATAL_ERROR "zyldor info ${FILES} does not give ${EXPECTED}:\n${info}")
endif()
message(STATUS "zyldor info ${FILES}: as expected")
