# Included with BEFORE and AFTER, two STEP files: fails unless the B-spline surfaces of
# the second STEP file have more control points than those of the first (a refined cage).
foreach(which BEFORE AFTER)
  if(NOT EXISTS "${${which}}")
    message(FATAL_ERROR "no STEP file ${${which}}")
  endif()
  file(STRINGS "${${which}}" points REGEX "CARTESIAN_POINT")
  list(LENGTH points ${which}_count)
endforeach()
if(NOT AFTER_count GREATER BEFORE_count)
  message(FATAL_ERROR "${AFTER} holds ${AFTER_count} points, no more than the ${BEFORE_count} of ${BEFORE}")
endif()
message(STATUS "points: ${BEFORE_count} -> ${AFTER_count}")
