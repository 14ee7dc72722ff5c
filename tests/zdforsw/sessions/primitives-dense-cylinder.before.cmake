# The session's scan: the side of a cylinder of radius 20 mm along z, 2,500 cells round and 1,600
# along, 8,000,000 triangles with 0.02 mm of noise (zdforsw_primitivescans cylinder), written here
# rather than kept (it takes 400 MB).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans cylinder 2500 1600 densercylinder.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the dense cylinder was not written")
endif()
