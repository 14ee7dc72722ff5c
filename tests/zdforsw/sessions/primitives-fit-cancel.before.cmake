# The session's scan: the side of a cylinder of radius 20 mm along z, 1,000 cells round and 600
# along, 1,200,000 triangles with 0.02 mm of noise (zdforsw_primitivescans cylinder).
execute_process(COMMAND ../../../build/tests/zdforsw/zdforsw_primitivescans cylinder 1000 600 densecylinder.stl
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "the dense cylinder was not written")
endif()
