# The Ctrl-click on the edge under the manipulator selects what the right-click selects.
set(BEFORE editmodel-right-pick.step)
set(AFTER editmodel-ctrl-pick.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
