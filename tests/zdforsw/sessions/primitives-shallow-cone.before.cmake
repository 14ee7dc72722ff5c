# The session's scan: a cone of half angle 78 degrees on a floor, with 0.05 mm of noise
# (zdforsw_primitivescans shallow-cone).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans shallow-cone 0.05 cone.stl)
