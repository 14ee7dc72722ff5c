# The scan's box in the exported files moved by 0 mm along X.
set(BEFORE aligntocad-cancel-before.stl)
set(AFTER aligntocad-cancel-after.stl)
set(DX 0)
include(${CMAKE_CURRENT_LIST_DIR}/../scanboxshift.cmake)
