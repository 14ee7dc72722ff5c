# cmake -DSOURCE_DIR=<project> -P CheckAddinShellIncludes.cmake
# Fails when a file of the add-in outside zdforsw/shell/ includes a header of shell/: the add-in
# object and its command handlers sit on top, and the pages, views, features, dialogs, document
# controllers and the helpers below them reach the add-in object only through IZDAddinServices
# (zdforsw/common/izdaddinservices.h). Relative includes that climb into shell/ count as well.
file(GLOB_RECURSE addin_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/zdforsw/*.h ${SOURCE_DIR}/zdforsw/*.cpp)
list(FILTER addin_files EXCLUDE REGEX "^zdforsw/shell/")
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
include_lines_matching(offences "include[ \t]*[\"<]([^\">]*/)?shell/" ${addin_files})
fail_on_include_lines("files below the add-in object include zdforsw/shell/" ${offences})
list(LENGTH addin_files count)
message(STATUS "${count} files of zdforsw/ outside shell/ include nothing of shell/")
