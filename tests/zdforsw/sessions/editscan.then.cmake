# The cut-out holds some of the scan's triangles, and with the rest all of them.
set(BEFORE editscan-before.stl)
set(CUT editscan-cut.stl)
set(REST editscan-rest.stl)
include(${CMAKE_CURRENT_LIST_DIR}/../cuttriangles.cmake)
