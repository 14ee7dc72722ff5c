# The cut-out holds the triangles with a corner in the rectangle (pixels 300 to 500, each reaching
# half a pixel either side; the view is the one `view-point` printed), and the rest none, a hair
# inside it; together they hold the scan's triangles.
set(counter ../../../build/tests/zdforsw/zdforsw_selectionareas)
set(view 300 200 0.032038 0.0679629 500 400 0.0879713 0.0120296)
set(BEFORE select-through-before.stl)
set(CUT select-through-cut.stl)
set(REST select-through-rest.stl)
include(${CMAKE_CURRENT_LIST_DIR}/../cuttriangles.cmake)
execute_process(COMMAND ${counter} corners ${CUT} ${view} rect 299.5 199.5 500.5 400.5 OUTPUT_VARIABLE cut)
execute_process(COMMAND ${counter} corners ${REST} ${view} rect 299.6 199.6 500.4 400.4 OUTPUT_VARIABLE rest)
if(NOT cut MATCHES "triangles: ([0-9]+)\ninside: ([0-9]+)" OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "the cut-out holds triangles without a corner in the rectangle:\n${cut}")
endif()
if(NOT rest MATCHES "inside: 0\n")
  message(FATAL_ERROR "the rest still holds triangles with a corner in the rectangle:\n${rest}")
endif()
