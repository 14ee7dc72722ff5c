# The session's scan: a boss of radius 15 mm with fillets of 4 mm round its top and 3 mm round its
# foot, with 0.1 mm of noise (zdforsw_primitivescans filleted-boss).
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans filleted-boss 0.1 boss.stl)
