# Fine Alignment with the copy shown again put the scan on it within a micrometre.
execute_process(COMMAND ${ZYLDOR} compare turned-aligned.stl bunnyref.stl OUTPUT_VARIABLE compared
                RESULT_VARIABLE status)
if(status OR NOT compared MATCHES "\nrms: 0\\.000[0-9]+\n")
  message(FATAL_ERROR "the scan aligned with its copy shown is not within 0.001 mm of it:\n${compared}")
endif()
message("no target while hidden or suppressed; aligned once shown")
