# The session's scans: 120 mm of arc of a cylinder of radius 200 mm and a cap 120 mm across of a
# sphere of radius 300 mm, with 0.02 mm of noise (zdforsw_primitivescans cylinder-patch and
# sphere-cap).
foreach(scan "cylinder-patch;200;0.02;patch200.stl" "sphere-cap;300;0.02;cap300.stl")
  execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans ${scan}
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "the scan ${scan} was not written")
  endif()
endforeach()
