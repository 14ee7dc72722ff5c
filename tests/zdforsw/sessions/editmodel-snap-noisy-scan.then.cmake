# Each part's STEP surface against its true surface (RMS and largest distance bounds in mm, from
# zdforsw_knownsurfacescans measure), and each part opened again writes the surface it saved.
set(tool ../../../build/tests/zdforsw/zdforsw_knownsurfacescans)
foreach(case "saddle;0.0125;0.03" "dome;0.115;0.31")
  list(GET case 0 kind)
  list(GET case 1 rms)
  list(GET case 2 largest)
  execute_process(COMMAND ${tool} points ${kind} snap-noisy-${kind}.step OUTPUT_FILE ${kind}-distances.zrun
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "no points of the ${kind}")
  endif()
  execute_process(COMMAND "${ZYLDOR}" run ${kind}-distances.zrun OUTPUT_FILE ${kind}-distances.txt
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zyldor run ${kind}-distances.zrun failed")
  endif()
  execute_process(COMMAND ${tool} measure ${rms} ${largest} INPUT_FILE ${kind}-distances.txt
                  OUTPUT_VARIABLE measured RESULT_VARIABLE failed)
  message(STATUS "${kind}: ${measured}")
  if(failed)
    message(FATAL_ERROR "the ${kind}'s surface is beyond ${rms} mm RMS or ${largest} mm: ${measured}")
  endif()
  set(BEFORE snap-noisy-${kind}.step)
  set(AFTER snap-noisy-${kind}-reopened.step)
  include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
endforeach()
