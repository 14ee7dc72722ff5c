# The session's scan: a plate round a hole of radius 1.5 mm, with 0.1 mm of noise
# (zdforsw_primitivescans plate-hole).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans plate-hole 0.1 platehole.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the plate with its hole was not written")
endif()
