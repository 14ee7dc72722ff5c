# triangle_counts(<out> <files>...): the triangle count of each scan file, by `zyldor info`
# (ZYLDOR); fails unless it gives one for each.
function(triangle_counts out)
  execute_process(COMMAND ${ZYLDOR} info ${ARGN} OUTPUT_VARIABLE info RESULT_VARIABLE failed)
  string(REGEX MATCHALL "\ntriangles: [0-9]+" counts "${info}")
  list(LENGTH counts found)
  list(LENGTH ARGN wanted)
  if(failed OR NOT found EQUAL wanted)
    message(FATAL_ERROR "zyldor info gave no ${wanted} triangle counts:\n${info}")
  endif()
  string(REGEX REPLACE "\ntriangles: " "" counts "${counts}")
  set(${out} "${counts}" PARENT_SCOPE)
endfunction()
