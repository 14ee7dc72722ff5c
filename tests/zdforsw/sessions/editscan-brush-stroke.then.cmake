# The stroke and the dab each removed the triangles whose centroid lies in the shape the brush
# swept (the points within its radius of the drag's path, from the press to the release), within
# 1 %; the view is the one `view-point` printed.
set(AREAS "stroke stroke 20 300 300 450 380" "dab stroke 20 400 300 400 300")
set(VIEW 300 200 0.1685 0.5315 500 400 0.5315 0.1685)
set(SHARE 100)
include(${CMAKE_CURRENT_LIST_DIR}/../densegridremoval.cmake)
