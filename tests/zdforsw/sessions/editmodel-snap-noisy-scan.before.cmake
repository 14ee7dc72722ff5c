# The session's scans: a saddle with 0.02 mm of noise and a dome with 0.2 mm
# (zdforsw_knownsurfacescans).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_knownsurfacescans saddle 0.02 saddle.stl)
write_session_scan(zdforsw_knownsurfacescans dome 0.2 dome.stl)
