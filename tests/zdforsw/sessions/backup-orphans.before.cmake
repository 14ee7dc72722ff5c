# A part with two scans saved by an earlier run; then its backup of tetra renamed by hand to a name
# the part does not use, and beside it a scene of the user's own under a name like a backup's.
file(WRITE orphans-first.zrun "register ../../../build/zdforsw/libzdforsw.so
load-addin ZDForSW.SwAddin
new part
answer-file ../../data/mesh/tetra.stl
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on \"Map Z to Y Axis\"=off
click Import
answer-file ../../data/mesh/continued.obj
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on \"Map Z to Y Axis\"=off
click Import
save t.SLDPRT
")
execute_process(COMMAND ${ZYLDOR} run orphans-first.zrun RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed OR NOT EXISTS t_tetra.hvn OR NOT EXISTS t_continued.hvn)
  message(FATAL_ERROR "the part and its backups were not saved")
endif()
file(REMOVE orphans-first.zrun)
file(RENAME t_tetra.hvn t_Scan.hvn)
file(COPY_FILE ../../data/hvn/document.hvn t_mine.hvn)
