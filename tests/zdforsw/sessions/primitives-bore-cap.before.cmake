# The session's scan: a bore of radius 8 mm whose bottom is a concave cap of a sphere of radius
# 25 mm, with 0.1 mm of noise (zdforsw_primitivescans bore-cap).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans bore-cap 0.1 borecap.stl)
