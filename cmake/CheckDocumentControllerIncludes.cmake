# cmake -DSOURCE_DIR=<project> -P CheckDocumentControllerIncludes.cmake
# Fails when a file of zdforsw/pages/, views/, features/ or dialogs/ includes the document
# controller's header (zdforsw/swdocument/cswdocument.h): they reach a document's controller only
# through IZDDocument (zdforsw/common/izddocument.h). Relative includes of it count as well.
set(layers pages views features dialogs)
set(layer_files)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/zdforsw/${layer}/*.h ${SOURCE_DIR}/zdforsw/${layer}/*.cpp)
  list(APPEND layer_files ${found})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
include_lines_matching(offences "include[ \t]*[\"<]([^\">]*/)?cswdocument\\.h[\">]" ${layer_files})
fail_on_include_lines("pages, views, features or dialogs include the document controller's header" ${offences})
list(LENGTH layer_files count)
message(STATUS "${count} files of zdforsw/pages, views, features and dialogs include no cswdocument.h")
