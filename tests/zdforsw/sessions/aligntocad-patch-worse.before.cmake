# A scan of 30 % of the host's `bspline-patch 0.06 0.02` with 0.1 mm of noise, turned 3 degrees
# about (1, 1, -2) through its centre and moved by (-3.09, -4.28, -2.67) mm, and the patch itself
# as a mesh to measure against (zdforsw_knownsurfacescans patch).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_knownsurfacescans patch 0.1 0.3 patchscan.stl 3 1 1 -2 -3.09 -4.28 -2.67)
write_session_scan(zdforsw_knownsurfacescans patch 0 1 patchref.stl)
