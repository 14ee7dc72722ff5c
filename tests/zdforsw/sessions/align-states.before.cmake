# The bunny at 20 times its size as the reference, an exact copy of it, and a turned and shifted copy.
set(WITH_EXACT_COPY ON)
include(${CMAKE_CURRENT_LIST_DIR}/../posedbunnies.cmake)
