# The cut-out holds some of the scan's triangles, and with the rest all of them.
set(BEFORE editscan-wand-before.stl)
set(CUT editscan-wand-cut.stl)
set(REST editscan-wand-rest.stl)
include(${CMAKE_CURRENT_LIST_DIR}/../cuttriangles.cmake)
