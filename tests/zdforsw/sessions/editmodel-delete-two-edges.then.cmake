# The two edges deleted together give the surface that deleting them in turn gives.
set(BEFORE editmodel-delete-in-turn.step)
set(AFTER editmodel-delete-together.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
