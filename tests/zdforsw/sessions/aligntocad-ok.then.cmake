# The scan's box in the exported files moved by 10 mm along X.
set(BEFORE aligntocad-ok-before.stl)
set(AFTER aligntocad-ok-after.stl)
set(DX 10)
include(${CMAKE_CURRENT_LIST_DIR}/../scanboxshift.cmake)
