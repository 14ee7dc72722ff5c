# The session's scan: a boss of radius 7 mm beside a 35-degree truncated cone on a floor, with
# 0.02 mm of noise (zdforsw_primitivescans boss-beside-cone).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans boss-beside-cone bosscone.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the boss beside a cone was not written")
endif()
