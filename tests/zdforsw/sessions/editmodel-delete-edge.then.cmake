# The surface confirmed after the delete comes back unchanged from the reopened part and from its
# rebuild.
set(BEFORE editmodel-delete-ok.step)
set(AFTER editmodel-delete-open.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
set(AFTER editmodel-delete-rebuild.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
