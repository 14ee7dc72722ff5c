# The mesh exported after the reopen holds 17 of the backup's 18 triangles.
set(FILES repeated-corner-after.stl)
set(EXPECTED "vertices: 16\ntriangles: 17\n")
include(${CMAKE_CURRENT_LIST_DIR}/../fileinfo.cmake)
