# Both click orders give the same bridged surface.
set(BEFORE editmodel-bridge-bottom-first.step)
set(AFTER editmodel-bridge-top-first.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
