# Each stroke removed the triangles whose centroid lies in the shape the brush swept (the points
# within its radius of the path from the press through every move to the release), within 1 %;
# the view is the one `view-point` printed. (A segment along a pixel row or column takes one row
# of pixels more than its shape's area, as a disc holds the pixels at exactly its radius: the
# paths here run aslant.)
set(AREAS "one stroke 20 240 140 400 200" "two stroke 20 240 260 560 300"
          "bent stroke 20 260 350 420 372 530 455" "small stroke 5 460 140 570 230")
set(VIEW 300 200 0.1685 0.5315 500 400 0.5315 0.1685)
set(SHARE 100)
include(${CMAKE_CURRENT_LIST_DIR}/../densegridremoval.cmake)
