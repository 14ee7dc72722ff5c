# Runs ZYLDOR with ARGS (a list) and passes when the command refuses cleanly: exit status 1 (not a
# crash or an abort), an error output holding "zyldor: " followed by REASON (a regular
# expression), and, when ABSENT is given, that file not written. FOLDER, when given, is made first.
if(DEFINED FOLDER)
  file(MAKE_DIRECTORY ${FOLDER})
endif()
if(DEFINED ABSENT)
  file(REMOVE ${ABSENT})
endif()
execute_process(COMMAND ${ZYLDOR} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status '${status}', not 1\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT err MATCHES "zyldor: ${REASON}")
  message(FATAL_ERROR "no 'zyldor: ${REASON}' in the error output:\n${err}")
endif()
if(DEFINED ABSENT AND EXISTS ${ABSENT})
  message(FATAL_ERROR "${ABSENT} was written")
endif()
