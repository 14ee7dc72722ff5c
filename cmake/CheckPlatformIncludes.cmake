# cmake -DSOURCE_DIR=<project> -P CheckPlatformIncludes.cmake
# Fails when a file under platform/ includes a header of the system: a quoted or angled include
# that names one of the project's own top-level folders other than platform/, or climbs out of
# platform/ with "..". The stand-ins sit below the system and must build without it.
file(GLOB top_level RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(system_folders)
foreach(entry IN LISTS top_level)
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry} AND NOT entry MATCHES "^(platform|cmake|build.*|\\..*)$")
    list(APPEND system_folders ${entry})
  endif()
endforeach()
list(JOIN system_folders "|" alternatives)

file(GLOB_RECURSE platform_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
include_lines_matching(offences "include[ \t]*[\"<]((${alternatives})/|[^\">]*\\.\\./)" ${platform_files})
fail_on_include_lines("platform/ includes headers of the system" ${offences})
list(LENGTH platform_files count)
message(STATUS "${count} files under platform/ include nothing of the system")
