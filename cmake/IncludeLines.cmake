# What the include checks run with cmake -P share: the #include lines of a project's files that
# match a pattern, and the failure that lists them. SOURCE_DIR is the project.

# include_lines_matching(<out> <pattern> <file>...): "path: line" for each #include line of the
# files (paths under SOURCE_DIR) that matches the pattern.
function(include_lines_matching out pattern)
  set(found)
  foreach(path IN LISTS ARGN)
    file(STRINGS ${SOURCE_DIR}/${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(line MATCHES "${pattern}")
        list(APPEND found "${path}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# fail_on_include_lines(<heading> <line>...): stops the check with the heading and the lines, if any.
function(fail_on_include_lines heading)
  if(ARGN)
    list(JOIN ARGN "\n  " listed)
    message(FATAL_ERROR "${heading}:\n  ${listed}")
  endif()
endfunction()

# included_path(<out> <path> <line>): the file an #include line of `path` names, as a path under
# SOURCE_DIR: a quoted name that starts with "./" or "../" is taken from the including file's
# folder, any other as written (the project includes its headers from the top).
function(included_path out path line)
  string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" named "${line}")
  if(named MATCHES "^\\.\\.?/")
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(APPEND folder "${named}" OUTPUT_VARIABLE named)
    cmake_path(NORMAL_PATH named)
  endif()
  set(${out} "${named}" PARENT_SCOPE)
endfunction()
