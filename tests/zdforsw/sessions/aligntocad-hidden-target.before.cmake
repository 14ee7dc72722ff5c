# The bunny of tests/data/mesh at 20 times its size (millimetres, about 52 mm across) as the
# reference, and a copy of it turned 20 degrees about (1, 2, 3) and shifted by (5, -3, 8) mm.
set(posedcopy ../../../build/tests/zdforsw/zdforsw_posedcopy)
set(bunny ../../data/mesh/bunny.stl)
execute_process(COMMAND ${posedcopy} ${bunny} bunnyref.stl 20 RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${posedcopy} ${bunny} bunnyturned.stl 20 20 1 2 3 5 -3 8 RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "the posed copies of the bunny were not written")
endif()
