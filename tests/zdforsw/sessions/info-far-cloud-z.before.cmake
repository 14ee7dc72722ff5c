# The far point cloud (millimetres) 5 km out in Z that the session imports, its X and Y near the
# origin.
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_farcloud far.e57 0 -1000 5000000 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the far cloud was not written")
endif()
