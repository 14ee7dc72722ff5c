# Undo after Edit Model's OK gives back the surface as before the edit; Redo, and the reopened
# part, the edited one.
set(BEFORE host-undo-editmodel-before.step)
set(AFTER host-undo-editmodel-undone.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
set(BEFORE host-undo-editmodel-edited.step)
set(AFTER host-undo-editmodel-redone.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
set(AFTER host-undo-editmodel-reopened.step)
include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
