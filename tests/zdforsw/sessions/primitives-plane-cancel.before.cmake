# The session's scan: a boss of radius 15 mm with fillets of 4 mm round its top and 3 mm round its
# foot, with 0.05 mm of noise (zdforsw_primitivescans filleted-boss).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans filleted-boss 0.05 boss.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the filleted boss was not written")
endif()
