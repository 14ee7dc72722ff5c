# The session's scan: a bore of radius 8 mm whose bottom is a concave cap of a sphere of radius
# 25 mm, with 0.1 mm of noise (zdforsw_primitivescans bore-cap).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans bore-cap 0.1 borecap.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the bore with its cap was not written")
endif()
