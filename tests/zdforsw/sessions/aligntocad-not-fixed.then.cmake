# The section, saved and opened again, lies on the cylinder's side within its noise; `zyldor align`
# tells the same section at 1 and 5 mm that its pose is not fixed, along the axis.
execute_process(COMMAND ${ZYLDOR} compare section-aligned.stl cylinder.stl OUTPUT_VARIABLE compared
                RESULT_VARIABLE status)
if(status OR NOT compared MATCHES "\nrms: 0\\.0[1-3][0-9]*\n")
  message(FATAL_ERROR "the section does not lie on the cylinder's side within its noise:\n${compared}")
endif()
foreach(distance 1 5)
  execute_process(COMMAND ${ZYLDOR} align section.stl cylinder.stl out.stl --search-distance ${distance}
                  OUTPUT_VARIABLE printed RESULT_VARIABLE status)
  if(status OR NOT printed MATCHES
     "\nresult: not fixed\nfree direction: slide along -?0\\.00[0-9]+ -?0\\.00[0-9]+ -?0\\.99[0-9]+\n")
    message(FATAL_ERROR "zyldor align at ${distance} does not say the slide along the axis is free:\n${printed}")
  endif()
endforeach()
message("the section's free slide along the axis said on the page and by zyldor align")
