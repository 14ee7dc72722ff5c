# A part with a scan saved by an earlier run, then beside it what saves killed while they wrote
# left (temporaries whose process is gone: no process id reaches 2147483000), a temporary of a save
# still at work (process 1 runs as long as the system) and a file that only looks like one.
include(${CMAKE_CURRENT_LIST_DIR}/../firstsession.cmake)
run_first_session(temporaries-first "new part
answer-file ../../data/mesh/tetra.stl
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=off \"Map Z to Y Axis\"=off
click Import
save keep.SLDPRT
" keep_tetra.hvn)
foreach(name keep.SLDPRT.tmp-2147483000-0 keep.SLDPRT.tmp-2147483001 keep_tetra.hvn.tmp-2147483000-3
             keep.SLDPRT.tmp-1-0 keep_tetra.hvn.tmp-1-2 keep.SLDPRT.tmp-notes)
  file(WRITE ${name} "part of a save")
endforeach()
