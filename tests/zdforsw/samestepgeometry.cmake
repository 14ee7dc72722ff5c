# Included with BEFORE and AFTER, two STEP files: fails unless the two STEP files
# hold the same B-spline surfaces and points, entity by entity (names, dates and assembly labels,
# which differ between two writes of the same part, are not compared).
foreach(which BEFORE AFTER)
  if(NOT EXISTS "${${which}}")
    message(FATAL_ERROR "no STEP file ${${which}}")
  endif()
  file(STRINGS "${${which}}" lines REGEX "CARTESIAN_POINT|B_SPLINE|^ +[(,]")
  set(${which}_lines "${lines}")
endforeach()
list(LENGTH BEFORE_lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "${BEFORE} holds no geometry")
endif()
if(NOT BEFORE_lines STREQUAL AFTER_lines)
  message(FATAL_ERROR "${AFTER} does not hold the geometry of ${BEFORE}")
endif()
message(STATUS "same geometry: ${count} lines")
