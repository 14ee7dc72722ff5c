# Included by a session's before-script: writes the bunny of tests/data/mesh at 20 times its size
# (millimetres, about 52 mm across) as the reference bunnyref.stl, an exact copy bunnycopy.stl where
# WITH_EXACT_COPY is set, and a copy turned 20 degrees about (1, 2, 3) and shifted by (5, -3, 8) mm,
# bunnyturned.stl.
set(posedcopy ../../../build/tests/zdforsw/zdforsw_posedcopy)
set(bunny ../../data/mesh/bunny.stl)
set(copies "bunnyref.stl 20")
if(WITH_EXACT_COPY)
  list(APPEND copies "bunnycopy.stl 20")
endif()
list(APPEND copies "bunnyturned.stl 20 20 1 2 3 5 -3 8")
foreach(copy IN LISTS copies)
  separate_arguments(arguments UNIX_COMMAND "${copy}")
  execute_process(COMMAND ${posedcopy} ${bunny} ${arguments} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the posed copies of the bunny were not written")
  endif()
endforeach()
