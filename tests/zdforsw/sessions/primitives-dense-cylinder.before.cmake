# The session's scan: the side of a cylinder of radius 20 mm along z, 2,500 cells round and 1,600
# along, 8,000,000 triangles with 0.02 mm of noise (zdforsw_primitivescans cylinder), written here
# rather than kept (it takes 400 MB).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans cylinder 2500 1600 densercylinder.stl)
