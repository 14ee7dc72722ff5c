# run_first_session(<name> <commands> <files>...): runs, before a session, a session of its own that
# loads the add-in and then gives the commands (a part saved by an earlier run, say); fails unless
# it ran and left each of the files.
function(run_first_session name commands)
  file(WRITE ${name}.zrun "register ../../../build/zdforsw/libzdforsw.so
load-addin ZDForSW.SwAddin
${commands}")
  execute_process(COMMAND ${ZYLDOR} run ${name}.zrun RESULT_VARIABLE failed OUTPUT_QUIET)
  file(REMOVE ${name}.zrun)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS ${file})
      set(failed TRUE)
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "the first session (${name}) did not leave ${ARGN}")
  endif()
endfunction()
