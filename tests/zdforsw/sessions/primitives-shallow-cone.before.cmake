# The session's scan: a cone of half angle 78 degrees on a floor, with 0.05 mm of noise
# (zdforsw_primitivescans shallow-cone).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans shallow-cone 0.05 cone.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the shallow cone was not written")
endif()
