# A part with a scan saved by an earlier run, then beside it what saves killed while they wrote
# left (temporaries whose process is gone: no process id reaches 2147483000), a temporary of a save
# still at work (process 1 runs as long as the system) and a file that only looks like one.
file(WRITE temporaries-first.zrun "register ../../../build/zdforsw/libzdforsw.so
load-addin ZDForSW.SwAddin
new part
answer-file ../../data/mesh/tetra.stl
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=off \"Map Z to Y Axis\"=off
click Import
save keep.SLDPRT
")
execute_process(COMMAND ${ZYLDOR} run temporaries-first.zrun RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed OR NOT EXISTS keep_tetra.hvn)
  message(FATAL_ERROR "the part and its backup were not saved")
endif()
file(REMOVE temporaries-first.zrun)
foreach(name keep.SLDPRT.tmp-2147483000-0 keep.SLDPRT.tmp-2147483001 keep_tetra.hvn.tmp-2147483000-3
             keep.SLDPRT.tmp-1-0 keep_tetra.hvn.tmp-1-2 keep.SLDPRT.tmp-notes)
  file(WRITE ${name} "part of a save")
endforeach()
