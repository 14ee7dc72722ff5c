# Runs one session file as a newcomer would run it from the repository, `build/zyldor run
# tests/zdforsw/sessions/NAME.zrun`, whose relative paths are taken from the script's folder
# (`../../../build/zdforsw/libzdforsw.so`, `../../data/...`), but in a fresh folder of its own
# that repeats that layout: the script copied to WORK/tests/zdforsw/sessions, WORK/build the build
# folder and WORK/tests/data the test data, with its own registry file and user-data folder, so
# that what it saves stays there. It passes when the run exits 0, no line failed, every queued
# answer was taken, and the output matches NAME.expected: one regular expression, its lines the
# output's lines ('.*' spans lines, `\n` is a line break too, for `[^\n]*`: the rest of a line).
# The file's own last line break is not part of it: end it with an empty line where the output's
# last line break matters. Where NAME.stderr.expected is there too, the run's standard error (its
# progress lines) must match it the same way. A session that shows a failure has
# NAME.error.expected in place of NAME.expected: the run must fail, its standard error matching it.
#
# A session may have more parts, each optional, taken in this order in that same folder:
#   NAME.before.cmake   a CMake script (`cmake -P`) run first, e.g. to place files beside a copy of
#                       the module;
#   NAME.zrun           the session, checked against NAME.expected;
#   NAME.2.zrun, ...    the host started again on the same registry and user-data folder (what the
#                       session before stored), each checked against its NAME.N.expected;
#   NAME.then.cmake     a CMake script run last, which checks the files the session saved (STEP
#                       files, exported scans: see samestepgeometry.cmake and fileinfo.cmake); it
#                       gets ZYLDOR, the program, and fails with message(FATAL_ERROR).
# By hand, from tests/zdforsw/sessions: `cmake -DZYLDOR=../../../build/zyldor -P NAME.then.cmake`.
#   cmake -DZYLDOR=program -DSESSION=path/NAME.zrun -DWORK=folder -DBUILD=folder -DSOURCE=folder
#         [-DLAYOUT=tests/platform_host/sessions] -P runsession.cmake
# LAYOUT is where the session's folder lies in the repository (tests/zdforsw/sessions unless given).
foreach(var ZYLDOR SESSION WORK BUILD SOURCE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "runsession: ${var} is not set")
  endif()
endforeach()
get_filename_component(folder "${SESSION}" DIRECTORY)
get_filename_component(name "${SESSION}" NAME_WE)

# The steps: NAME, then NAME.2, NAME.3, ... while their scripts exist.
set(steps ${name})
foreach(step RANGE 2 99)
  if(NOT EXISTS "${folder}/${name}.${step}.zrun")
    break()
  endif()
  list(APPEND steps ${name}.${step})
endforeach()
foreach(step IN LISTS steps)
  if(NOT EXISTS "${folder}/${step}.expected" AND NOT EXISTS "${folder}/${step}.error.expected")
    message(FATAL_ERROR "runsession: ${folder}/${step}.expected is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(NOT DEFINED LAYOUT)
  set(LAYOUT tests/zdforsw/sessions)
endif()
set(session_folder "${WORK}/${LAYOUT}")
file(MAKE_DIRECTORY "${session_folder}")
file(CREATE_LINK "${BUILD}" "${WORK}/build" SYMBOLIC)
file(CREATE_LINK "${SOURCE}/tests/data" "${WORK}/tests/data" SYMBOLIC)
foreach(step IN LISTS steps)
  file(COPY "${folder}/${step}.zrun" DESTINATION "${session_folder}")
endforeach()
set(ENV{ZYLDOR_REGISTRY_FILE} "${WORK}/registry.dat")
set(ENV{XDG_DATA_HOME} "${WORK}/userdata")

function(run_cmake_part part)
  if(EXISTS "${folder}/${name}.${part}.cmake")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DZYLDOR=${ZYLDOR}" -P "${folder}/${name}.${part}.cmake"
                    WORKING_DIRECTORY "${session_folder}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "session ${name}: ${name}.${part}.cmake failed")
    endif()
  endif()
endfunction()

# Fails the session unless text matches the regular expression of file, as described above.
function(expect_match step text file what)
  file(READ "${file}" expected)
  string(REGEX REPLACE "\n$" "" expected "${expected}")
  string(REPLACE "\\n" "\n" expected "${expected}")
  if(NOT text MATCHES "${expected}")
    message(FATAL_ERROR "session ${step}: ${what} does not match ${file}")
  endif()
endfunction()

run_cmake_part(before)
foreach(step IN LISTS steps)
  execute_process(COMMAND "${ZYLDOR}" run "${session_folder}/${step}.zrun" WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message("${output}")
  if(errors)
    message("stderr:\n${errors}")
  endif()
  if(EXISTS "${folder}/${step}.error.expected")
    if(status EQUAL 0)
      message(FATAL_ERROR "session ${step}: zyldor run did not fail")
    endif()
    expect_match(${step} "${errors}" "${folder}/${step}.error.expected" "the standard error")
    continue()
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "session ${step}: zyldor run exited with ${status}")
  endif()
  if(errors MATCHES "zyldor: [^\n]*: (line [0-9]+: |answers never used)")
    message(FATAL_ERROR "session ${step}: ${CMAKE_MATCH_0}")
  endif()
  expect_match(${step} "${output}" "${folder}/${step}.expected" "the output")
  if(EXISTS "${folder}/${step}.stderr.expected")
    expect_match(${step} "${errors}" "${folder}/${step}.stderr.expected" "the standard error")
  endif()
endforeach()
run_cmake_part(then)
