# Passes when ZYLDOR needs no Open CASCADE library, not even through another library: loading them
# takes most of a start, and only the host program, which zyldor starts for run and demo, uses them.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${ZYLDOR} RESOLVED_DEPENDENCIES_VAR libraries
     UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library ${libraries} ${unresolved})
  get_filename_component(name ${library} NAME)
  if(name MATCHES "^libTK")
    message(FATAL_ERROR "${ZYLDOR} loads ${name}")
  endif()
endforeach()
