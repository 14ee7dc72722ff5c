# Stores the E57 cloud as a scene file with zyldor and draws the scene: the point cloud the scene
# holds is drawn to a PNG image of the size asked for.
file(MAKE_DIRECTORY ${OUT})
function(run_zyldor)
  execute_process(COMMAND ${ZYLDOR} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zyldor ${ARGN} failed (${status}): ${errors}")
  endif()
endfunction()
run_zyldor(convert ${CLOUD} ${OUT}/cloud.hvn)
run_zyldor(render ${OUT}/cloud.hvn --png ${OUT}/cloud.png --size 64x48 --view top)
file(READ ${OUT}/cloud.png header LIMIT 24 HEX)
# The PNG signature, then the IHDR width and height (64 and 48, big-endian).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000004000000030$")
  message(FATAL_ERROR "not a 64 x 48 PNG image: ${header}")
endif()
file(REMOVE_RECURSE ${OUT})
