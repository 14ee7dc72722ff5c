# The STEP file holds a cylindrical face of the boss's radius (12 mm) about its axis (x = y = 20 mm),
# both within 0.01 mm.
set(STEP primitives.step)
set(RADIUS 0.01199 0.01201)
set(AXIS_X 0.01999 0.02001)
set(AXIS_Y 0.01999 0.02001)
include(${CMAKE_CURRENT_LIST_DIR}/../cylinderonaxis.cmake)
