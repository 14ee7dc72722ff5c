# The dragged cage point is given back by Cancel: the STEP files written before the edit and after
# it hold the same surface.
set(BEFORE editmodel-cancel-before.step)
set(AFTER editmodel-cancel-after.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
