# The session's scans: 120 mm of arc of cylinders of radius 200 and 300 mm, with 0.02 mm of noise
# (zdforsw_primitivescans cylinder-patch).
foreach(radius 200 300)
  execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans cylinder-patch ${radius} 0.02
                          patch${radius}.stl RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "the cylinder patch of radius ${radius} mm was not written")
  endif()
endforeach()
