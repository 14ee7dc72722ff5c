# The bunny at 20 times its size as the reference, and a turned and shifted copy of it.
include(${CMAKE_CURRENT_LIST_DIR}/../posedbunnies.cmake)
