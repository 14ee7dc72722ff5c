# The part saved under its second name has its scan's backup beside it, with the four triangles.
set(FILES saveas-second_tetra.hvn)
set(EXPECTED "triangles: 4\n")
include(${CMAKE_CURRENT_LIST_DIR}/../fileinfo.cmake)
