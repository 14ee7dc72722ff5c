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

# include_chain(<out> <path> <header>): how `path` reaches `header` (both under SOURCE_DIR) through
# the project's own headers, as "path -> a.h -> ... -> header", or empty when it does not. Each
# file's chain is worked out once per run; a header met again on the way (an include cycle) is
# taken as reaching nothing new.
function(include_chain out path header)
  set(key "ZYLDOR_INCLUDE_CHAIN:${header}:${path}")
  get_property(known GLOBAL PROPERTY "${key}" SET)
  if(known)
    get_property(chain GLOBAL PROPERTY "${key}")
    set(${out} "${chain}" PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY "${key}" "")
  set(chain "")
  file(STRINGS ${SOURCE_DIR}/${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    included_path(named ${path} "${line}")
    if(named STREQUAL header)
      set(chain "${path} -> ${header}")
      break()
    endif()
    if(EXISTS ${SOURCE_DIR}/${named} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${named})
      include_chain(further ${named} ${header})
      if(further)
        set(chain "${path} -> ${further}")
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "${key}" "${chain}")
  set(${out} "${chain}" PARENT_SCOPE)
endfunction()
