# zyldor align on posed copies of the bunny at 20 times its size (POSEDCOPY makes them in WORK from
# BUNNY): a copy turned 25 degrees lands exactly and says it is aligned; the 20-degree copy at a
# search distance of 1 is brought closer without landing and says it stopped short.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(copy "reference;20" "turned25;20;25;1;2;3;5;-3;8" "turned20;20;20;1;2;3;5;-3;8")
  list(POP_FRONT copy name)
  execute_process(COMMAND ${POSEDCOPY} ${BUNNY} ${WORK}/${name}.stl ${copy} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the copy ${name} was not written")
  endif()
endforeach()

function(align scan expected)
  execute_process(COMMAND ${ZYLDOR} align ${WORK}/${scan}.stl ${WORK}/reference.stl ${WORK}/${scan}-out.stl ${ARGN}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(status OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "zyldor align ${scan} ${ARGN} does not give ${expected}:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
align(turned25 "search distance: 5\n.*result: aligned\n.*rms before: 5\\.[0-9]+\nrms after: 0\\.00000[0-9]\n")
align(turned20 "search distance: 1\n.*result: stopped short\n.*rms before: 5\\.8[0-9]+\nrms after: [1-5]\\.[0-9]+\n"
      --search-distance 1)
