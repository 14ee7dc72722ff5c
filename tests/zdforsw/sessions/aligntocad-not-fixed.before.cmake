# The reference: the side of a cylinder of radius 20 mm and 100 mm long along z. The scan: 40 mm of
# that side alone, with 0.02 mm of noise, turned 3 degrees about x and shifted by (0.5, -0.4, 30) mm.
include(${CMAKE_CURRENT_LIST_DIR}/../sessionscans.cmake)
write_session_scan(zdforsw_primitivescans cylinder 96 50 cylinder.stl)
write_session_scan(zdforsw_primitivescans cylinder 60 16 40 section-placed.stl)
write_session_scan(zdforsw_posedcopy section-placed.stl section.stl 1 3 1 0 0 0.5 -0.4 30)
