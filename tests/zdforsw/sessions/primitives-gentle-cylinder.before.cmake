# The session's scans: 120 mm of arc of a cylinder of radius 200 mm and a cap 120 mm across of a
# sphere of radius 300 mm, with 0.02 mm of noise (zdforsw_primitivescans cylinder-patch and
# sphere-cap).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans cylinder-patch 200 0.02 patch200.stl)
write_session_scan(zdforsw_primitivescans sphere-cap 300 0.02 cap300.stl)
