# The session's scans: a saddle with 0.02 mm of noise and a dome with 0.2 mm
# (zdforsw_knownsurfacescans).
foreach(scan "saddle;0.02;saddle.stl" "dome;0.2;dome.stl")
  execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_knownsurfacescans ${scan}
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "the scan ${scan} was not written")
  endif()
endforeach()
