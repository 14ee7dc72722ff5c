# The short fit at 1 mm brought the scan closer without landing it. The fit at 5 mm, saved and
# opened again, lies on the reference within a micrometre.
execute_process(COMMAND ${ZYLDOR} compare turned-short.stl bunnyref.stl OUTPUT_VARIABLE compared)
if(NOT compared MATCHES "\nrms: [1-5]\\.[0-9]+\n")
  message(FATAL_ERROR "the short fit at 1 mm did not leave the scan between 1 and 5.8 mm off:\n${compared}")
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
message("closer but short at 1 mm, and said; aligned at 5 mm")
