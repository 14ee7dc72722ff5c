# Cancel leaves the surface as it was: the STEP files written before the edit and after it hold the
# same B-spline faces.
set(BEFORE editmodel-before.step)
set(AFTER editmodel-after.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
