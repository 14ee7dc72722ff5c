# The session's scans: a countersink of half angle 15 degrees with a plate round its rim, with
# 0.05 and 0.1 mm of noise (zdforsw_primitivescans narrow-cone).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans narrow-cone 0.05 ncone.stl)
write_session_scan(zdforsw_primitivescans narrow-cone 0.1 ncone10.stl)
