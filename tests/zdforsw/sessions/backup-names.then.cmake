# The scan named "cross_sections" keeps its backup in a file of its own, beside the shared file of
# the cross-sections.
set(FILES "backup-names_cross~usections.hvn" "backup-names_~cross-sections.hvn")
set(EXPECTED "type: mesh\nvertices: 4\ntriangles: 4\n.*type: sketch")
include(${CMAKE_CURRENT_LIST_DIR}/../fileinfo.cmake)
