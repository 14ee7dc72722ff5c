# The stack of four sections as the backup holds it.
set(FILES stack_~cross-sections.hvn)
set(EXPECTED "title: Cross-Section1\ntype: sketch\n.*section polylines: 6\n")
include(${CMAKE_CURRENT_LIST_DIR}/../fileinfo.cmake)
