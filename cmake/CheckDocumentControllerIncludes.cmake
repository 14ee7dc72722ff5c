# cmake -DSOURCE_DIR=<project> -P CheckDocumentControllerIncludes.cmake
# Fails when a file of zdforsw/pages/, views/, features/ or dialogs/ includes the document
# controller's header (zdforsw/swdocument/cswdocument.h), directly or through any chain of the
# project's headers (a swdocument/ header that included it would hand the controller to every page
# that includes that header): they reach a document's controller only through IZDDocument
# (zdforsw/common/izddocument.h). Relative includes count as the file they reach.
set(controller zdforsw/swdocument/cswdocument.h)
set(layers pages views features dialogs)
set(layer_files)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/zdforsw/${layer}/*.h ${SOURCE_DIR}/zdforsw/${layer}/*.cpp)
  list(APPEND layer_files ${found})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)
set(offences)
foreach(path IN LISTS layer_files)
  include_chain(chain ${path} ${controller})
  if(chain)
    list(APPEND offences "${chain}")
  endif()
endforeach()
fail_on_include_lines("pages, views, features or dialogs reach the document controller's header" ${offences})
list(LENGTH layer_files count)
message(STATUS "${count} files of zdforsw/pages, views, features and dialogs reach no cswdocument.h")
