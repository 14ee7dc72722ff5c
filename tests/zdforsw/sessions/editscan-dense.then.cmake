# Each tool removed the triangles whose centroid lies in its area, within 5 %, and left one hole:
# the grid's one boundary loop becomes two, three and four. The areas in view pixels are those of
# the session's drag, brush stroke (from its press to its end, radius 20) and lasso clicks; the view
# is the one `view-point` printed.
set(AREAS "rectangle rect 230 130 380 280" "brush stroke 20 420 180 560 180"
          "lasso polygon 430 300 570 300 570 470 500 380 430 470")
set(VIEW 300 200 0.1685 0.5315 500 400 0.5315 0.1685)
set(SHARE 20)
set(COUNT_LOOPS ON)
include(${CMAKE_CURRENT_LIST_DIR}/../densegridremoval.cmake)
