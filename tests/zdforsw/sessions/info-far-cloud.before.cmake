# The far point cloud (millimetres, about 300 m from the origin) the session imports.
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_farcloud far.e57 RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the far cloud was not written")
endif()
