# The two edges deleted together give the surface that deleting them in turn in the order picked
# gives, and the two orders give the two L shapes: 480 geometry lines with the row's edge first,
# 492 with the column's.
foreach(order_count row-first:480 column-first:492)
  string(REPLACE ":" ";" order_count ${order_count})
  list(GET order_count 0 order)
  list(GET order_count 1 geometry_lines)
  set(BEFORE editmodel-delete-in-turn-${order}.step)
  set(AFTER editmodel-delete-together-${order}.step)
  include(${CMAKE_CURRENT_LIST_DIR}/../samestepgeometry.cmake)
  if(NOT count EQUAL geometry_lines)
    message(FATAL_ERROR "${AFTER}: ${count} geometry lines, not the ${geometry_lines} of its L shape")
  endif()
endforeach()
