# Each boundary edge picked from inside the sheet gives the surface its pick from outside gives.
foreach(side left-low left-high bottom top)
  set(BEFORE editmodel-boundary-out-${side}.step)
  set(AFTER editmodel-boundary-in-${side}.step)
  include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
endforeach()
