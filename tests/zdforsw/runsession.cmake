# Runs one session file as a newcomer would run it from the repository, `build/zyldor run
# tests/zdforsw/sessions/NAME.zrun`, whose relative paths are taken from the script's folder
# (`../../../build/zdforsw/libzdforsw.so`, `../../data/...`), but in a fresh folder of its own
# that repeats that layout: the script copied to WORK/tests/zdforsw/sessions, WORK/build the build
# folder and WORK/tests/data the test data, with its own registry file and user-data folder, so
# that what it saves stays there. It passes when the run exits 0, no line failed, every queued
# answer was taken, and the output matches NAME.expected: one regular expression, its lines the
# output's lines ('.*' spans lines).
#   cmake -DZYLDOR=program -DSESSION=path/NAME.zrun -DWORK=folder -DBUILD=folder -DSOURCE=folder
#         -P runsession.cmake
foreach(var ZYLDOR SESSION WORK BUILD SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "runsession: ${var} is not set")
  endif()
endforeach()
get_filename_component(folder "${SESSION}" DIRECTORY)
get_filename_component(name "${SESSION}" NAME_WE)
set(expected_file "${folder}/${name}.expected")
if(NOT EXISTS "${expected_file}")
  message(FATAL_ERROR "runsession: ${expected_file} is missing")
endif()

file(REMOVE_RECURSE "${WORK}")
set(session_folder "${WORK}/tests/zdforsw/sessions")
file(MAKE_DIRECTORY "${session_folder}")
file(CREATE_LINK "${BUILD}" "${WORK}/build" SYMBOLIC)
file(CREATE_LINK "${SOURCE}/tests/data" "${WORK}/tests/data" SYMBOLIC)
file(COPY "${SESSION}" DESTINATION "${session_folder}")
set(ENV{ZYLDOR_REGISTRY_FILE} "${WORK}/registry.dat")
set(ENV{XDG_DATA_HOME} "${WORK}/userdata")

execute_process(COMMAND "${ZYLDOR}" run "${session_folder}/${name}.zrun" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(errors)
  message("stderr:\n${errors}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "session ${name}: zyldor run exited with ${status}")
endif()
if(errors MATCHES "zyldor: [^\n]*: (line [0-9]+: |answers never used)")
  message(FATAL_ERROR "session ${name}: ${CMAKE_MATCH_0}")
endif()
file(READ "${expected_file}" expected)
string(REGEX REPLACE "\n$" "" expected "${expected}")
if(NOT output MATCHES "${expected}")
  message(FATAL_ERROR "session ${name}: the output does not match ${expected_file}")
endif()
