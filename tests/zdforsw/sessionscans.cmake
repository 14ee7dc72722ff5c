# write_session_scan(<tool> <arguments>...): runs one of the session tools that generate a scan
# (zdforsw_primitivescans, zdforsw_knownsurfacescans) from a session's before-script; fails unless
# it wrote it.
function(write_session_scan tool)
  execute_process(COMMAND ../../../build/tests/zdforsw/${tool} ${ARGN} RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    string(REPLACE ";" " " arguments "${ARGN}")
    message(FATAL_ERROR "${tool} ${arguments}: the scan was not written")
  endif()
endfunction()
