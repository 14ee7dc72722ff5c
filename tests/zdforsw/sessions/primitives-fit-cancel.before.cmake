# The session's scan: the side of a cylinder of radius 20 mm along z, 1,000 cells round and 600
# along, 1,200,000 triangles with 0.02 mm of noise (zdforsw_primitivescans cylinder).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans cylinder 1000 600 densecylinder.stl)
