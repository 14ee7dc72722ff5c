# The dense scan of the session: 700 x 700 cells of 1 mm, 980,000 triangles.
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_selectionareas grid 700 densegrid.stl
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the dense grid was not written")
endif()
