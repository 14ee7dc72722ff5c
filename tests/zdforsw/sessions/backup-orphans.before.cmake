# A part with two scans saved by an earlier run; then its backup of tetra renamed by hand to a name
# the part does not use, and beside it a scene of the user's own under a name like a backup's.
include(${CMAKE_CURRENT_LIST_DIR}/../firstsession.cmake)
run_first_session(orphans-first "new part
answer-file ../../data/mesh/tetra.stl
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on \"Map Z to Y Axis\"=off
click Import
answer-file ../../data/mesh/continued.obj
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on \"Map Z to Y Axis\"=off
click Import
save t.SLDPRT
" t_tetra.hvn t_continued.hvn)
file(RENAME t_tetra.hvn t_Scan.hvn)
file(COPY_FILE ../../data/hvn/document.hvn t_mine.hvn)
