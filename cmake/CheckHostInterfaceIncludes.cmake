# cmake -DSOURCE_DIR=<project> -DINTERFACES=<headers under platform/host> -P CheckHostInterfaceIncludes.cmake
# Fails when a file under zdforsw/, or one of the host's interface headers itself, includes a
# header of platform/host that is not among the interfaces (platform_host_interfaces): the add-in
# sees the host only through them, as it would see a real host only through its type library.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE_DIR INTERFACES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckHostInterfaceIncludes: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" interfaces "${INTERFACES}")
list(TRANSFORM interfaces PREPEND "platform/host/")

file(GLOB_RECURSE addin_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/zdforsw/*.h ${SOURCE_DIR}/zdforsw/*.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
include_lines_matching(host_includes "include[ \t]*[\"<]platform/host/" ${addin_files} ${interfaces})
set(offences)
foreach(line IN LISTS host_includes)
  string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
  if(NOT header IN_LIST interfaces)
    list(APPEND offences "${line}")
  endif()
endforeach()
fail_on_include_lines("the add-in includes host headers that are no interfaces of the host" ${offences})
list(LENGTH addin_files count)
message(STATUS "${count} files under zdforsw/ include only the host's interfaces")
