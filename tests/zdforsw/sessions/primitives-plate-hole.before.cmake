# The session's scan: a plate round a hole of radius 1.5 mm, with 0.1 mm of noise
# (zdforsw_primitivescans plate-hole).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans plate-hole 0.1 platehole.stl)
