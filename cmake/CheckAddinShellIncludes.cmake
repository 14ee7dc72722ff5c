# cmake -DSOURCE_DIR=<project> -P CheckAddinShellIncludes.cmake
# Fails when a file of the add-in includes a header of a folder above its own. The folders of
# zdforsw/, top down:
#   shell/                                  the add-in object and its command handlers
#   pages/                                  the pages, each in a folder of its own
#   views/, features/, dialogs/             the view objects, macro features and dialogs
#   swdocument/                             the document controllers and storage
#   common/, application/, image/, updates/ what they all share
# Folders of one rank include each other only at the bottom, where the shared helpers use one
# another (common/ draws with image/ and refreshes through application/); views, features and
# dialogs stand side by side and include nothing of each other. What a lower folder needs of a
# higher one comes down as an interface it declares and the higher one implements
# (IZDAddinServices, the document's view and import-option interfaces). Relative includes count
# as the folder they reach.
set(folder_ranks shell 4 pages 3 views 2 features 2 dialogs 2 swdocument 1 common 0 application 0 image 0 updates 0)
function(folder_rank out folder)
  list(FIND folder_ranks ${folder} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zdforsw/${folder}/ has no place in the add-in's folder order")
  endif()
  math(EXPR at "${at} + 1")
  list(GET folder_ranks ${at} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE addin_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/zdforsw/*.h ${SOURCE_DIR}/zdforsw/*.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
set(offences)
foreach(path IN LISTS addin_files)
  if(NOT path MATCHES "^zdforsw/([^/]+)/")
    continue()
  endif()
  set(own ${CMAKE_MATCH_1})
  folder_rank(own_rank ${own})
  include_lines_matching(lines "." ${path})
  foreach(entry IN LISTS lines)
    string(REGEX REPLACE "^[^:]*: " "" line "${entry}")
    included_path(named ${path} "${line}")
    if(NOT named MATCHES "^zdforsw/([^/]+)/" OR CMAKE_MATCH_1 STREQUAL own)
      continue()
    endif()
    set(other ${CMAKE_MATCH_1})
    folder_rank(other_rank ${other})
    if(other_rank GREATER own_rank OR (other_rank EQUAL own_rank AND own_rank GREATER 0))
      list(APPEND offences "${entry}")
    endif()
  endforeach()
endforeach()
fail_on_include_lines("files of the add-in include headers of a folder above or beside theirs" ${offences})
list(LENGTH addin_files count)
message(STATUS "${count} files of zdforsw/ include nothing of a folder above theirs")
