# The failed fit left the scan exactly where it was: the exported files are the same, byte for
# byte. The fit at 5 mm, saved and opened again, lies on the reference within a micrometre.
file(SHA256 turned-before.stl before)
file(SHA256 turned-failed.stl failed)
if(NOT before STREQUAL failed)
  message(FATAL_ERROR "the failed fine alignment moved the scan")
endif()
execute_process(COMMAND ${ZYLDOR} compare turned-aligned.stl bunnyref.stl OUTPUT_VARIABLE compared
                RESULT_VARIABLE status)
if(status OR NOT compared MATCHES "\nrms: 0\\.000[0-9]+\n")
  message(FATAL_ERROR "the scan aligned at 5 mm is not within 0.001 mm of the reference:\n${compared}")
endif()
execute_process(COMMAND ${ZYLDOR} compare turned-before.stl bunnyref.stl OUTPUT_VARIABLE compared)
if(NOT compared MATCHES "\nrms: 5\\.8[0-9]+\n")
  message(FATAL_ERROR "the turned scan does not start 5.8 mm off the reference:\n${compared}")
endif()
message("left in place at 1 mm, aligned at 5 mm")
