# Included with ZYLDOR, BEFORE, CUT and REST: fails unless the cut-out mesh holds some triangles and
# its triangles and the rest's add up to the scan's.
include(${CMAKE_CURRENT_LIST_DIR}/trianglecounts.cmake)
triangle_counts(counts ${BEFORE} ${CUT} ${REST})
list(GET counts 0 before)
list(GET counts 1 cut)
list(GET counts 2 rest)
math(EXPR sum "${cut} + ${rest}")
if(cut EQUAL 0 OR NOT sum EQUAL before)
  message(FATAL_ERROR "${before} triangles became ${cut} cut out and ${rest} kept")
endif()
message("${before} triangles: ${cut} cut out, ${rest} kept")
