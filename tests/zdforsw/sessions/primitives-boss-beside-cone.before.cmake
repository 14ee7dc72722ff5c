# The session's scan: a boss of radius 7 mm beside a 35-degree truncated cone on a floor, with
# 0.02 mm of noise (zdforsw_primitivescans boss-beside-cone).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans boss-beside-cone bosscone.stl)
