# Reading the README's Layout table, for the checks that hold the build to it.

# read_lines(<out> <file>): the file's lines as list items; the characters that mean something to
# a CMake list go first (";" becomes ",", brackets become parentheses).
function(read_lines out file)
  file(READ "${file}" text)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# readme_layout_rows(<out> <readme>): the rows of the table under "## Layout", lowest first, each
# a line "| `folder` | ... |".
function(readme_layout_rows out readme)
  read_lines(lines "${readme}")
  set(in_layout FALSE)
  set(rows "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      set(in_layout FALSE)
      if(line STREQUAL "## Layout")
        set(in_layout TRUE)
      endif()
    elseif(in_layout AND line MATCHES "^\\| `")
      list(APPEND rows "${line}")
    endif()
  endforeach()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
