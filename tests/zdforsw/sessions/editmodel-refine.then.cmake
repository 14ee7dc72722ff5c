# Increase Resolution gives a finer net than the template's, and the part reopened writes that
# finer net unchanged.
set(BEFORE editmodel-refine-before.step)
set(AFTER editmodel-refine-after.step)
include(${CMAKE_CURRENT_LIST_DIR}/../finerstepnet.cmake)
set(BEFORE editmodel-refine-after.step)
set(AFTER editmodel-refine-reopened.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
