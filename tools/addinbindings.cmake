# Passes when the host program and the add-in module keep the line between them: the module's
# dynamic symbol table exports its entry points and nothing else, neither it nor the host program
# names a symbol that the engine's libraries define, and in an import session every symbol the
# module binds resolves inside the module, in the shared platform or in a system library, never in
# the host program or another file of the build.
#   cmake -DZYLDOR=zyldor -DHOST=zyldor_host -DMODULE=module -DPLATFORM=libzyldor_platform.so
#         -DENGINE=archive;archive... -DENTRY_POINTS=name;name... -DSAMPLE=part.stl -DWORK=folder
#         -DNM=nm -P addinbindings.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var ZYLDOR HOST MODULE PLATFORM ENGINE ENTRY_POINTS SAMPLE WORK NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "addinbindings: ${var} is not set")
  endif()
endforeach()

# The names of FILE's symbols that nm lists with OPTIONS, one type letter of TYPES each.
function(symbol_names out file types)
  execute_process(COMMAND ${NM} ${ARGN} ${file} RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${ARGN} ${file} failed: ${errors}")
  endif()
  string(REGEX MATCHALL "[ \t][${types}] [^\n]+" entries "${listing}")
  list(TRANSFORM entries REPLACE "^[ \t][${types}] " "")
  list(REMOVE_DUPLICATES entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# What the engine's libraries define themselves (their functions and data, not the inline code and
# templates every user of a header instantiates).
set(engine_symbols)
foreach(archive ${ENGINE})
  symbol_names(defined ${archive} "TDBR" --defined-only --extern-only)
  list(APPEND engine_symbols ${defined})
endforeach()
list(LENGTH engine_symbols engine_count)
if(engine_count LESS 1000)
  message(FATAL_ERROR "the engine's libraries define only ${engine_count} symbols: not the engine")
endif()

function(expect_no_engine_symbols file what)
  set(names ${ARGN})
  list(REMOVE_ITEM names "")
  set(found ${names})
  list(REMOVE_ITEM found ${engine_symbols})
  set(engine ${names})
  list(REMOVE_ITEM engine ${found})
  if(engine)
    list(LENGTH engine count)
    list(SUBLIST engine 0 10 first)
    list(JOIN first "\n  " listed)
    message(FATAL_ERROR "${file} ${what} ${count} engine symbols, among them:\n  ${listed}")
  endif()
endfunction()

symbol_names(host_defined ${HOST} "A-Za-z" --dynamic --defined-only)
expect_no_engine_symbols(${HOST} "exports" ${host_defined})

symbol_names(module_exports ${MODULE} "A-Z" --dynamic --defined-only)
set(extra ${module_exports})
list(REMOVE_ITEM extra ${ENTRY_POINTS})
if(extra)
  list(JOIN extra "\n  " listed)
  message(FATAL_ERROR "${MODULE} exports more than its entry points:\n  ${listed}")
endif()
foreach(entry ${ENTRY_POINTS})
  if(NOT entry IN_LIST module_exports)
    message(FATAL_ERROR "${MODULE} does not export ${entry}")
  endif()
endforeach()
symbol_names(module_imports ${MODULE} "U" --dynamic --undefined-only)
expect_no_engine_symbols(${MODULE} "leaves to others" ${module_imports})

# The session, with the dynamic linker reporting every binding it makes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/import.zrun "register \"${MODULE}\"
load-addin ZDForSW.SwAddin
new part
answer-file \"${SAMPLE}\"
answer ok \"Imported file units\"=0 \"Centre imported data on origin\"=on \"Map Z to Y Axis\"=off
click Import
graphics-extent
")
set(ENV{ZYLDOR_REGISTRY_FILE} ${WORK}/registry.dat)
set(ENV{XDG_DATA_HOME} ${WORK}/userdata)
set(ENV{LD_DEBUG} bindings)
set(ENV{LD_DEBUG_OUTPUT} ${WORK}/bindings)
execute_process(COMMAND ${ZYLDOR} run ${WORK}/import.zrun RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
unset(ENV{LD_DEBUG})
unset(ENV{LD_DEBUG_OUTPUT})
if(NOT status EQUAL 0 OR NOT output MATCHES "clicked: Import\n.*extent: ")
  message(FATAL_ERROR "the import session failed (${status}):\n${output}\n${errors}")
endif()

file(GLOB logs ${WORK}/bindings.*)
set(module_bindings 0)
set(outside)
get_filename_component(platform_name ${PLATFORM} NAME)
foreach(log ${logs})
  file(STRINGS ${log} lines REGEX "binding file ${MODULE} \\[")
  foreach(line ${lines})
    if(NOT line MATCHES "binding file [^ ]+ \\[[0-9]+\\] to ([^ ]+) \\[[0-9]+\\]: [a-z ]+ `([^']+)'")
      message(FATAL_ERROR "unreadable binding: ${line}")
    endif()
    set(target ${CMAKE_MATCH_1})
    set(symbol ${CMAKE_MATCH_2})
    math(EXPR module_bindings "${module_bindings} + 1")
    get_filename_component(target_name ${target} NAME)
    # The data of the C++ library, the C library and a sanitizer's runtime that a program uses is
    # copied into the program (copy relocations), and every user binds to that copy: a system
    # symbol, wherever it lives.
    if(symbol MATCHES "^_Z(T[VTIS])?N?K?St" OR symbol MATCHES "^(stdin|stdout|stderr|environ|__environ)$"
       OR symbol MATCHES "^__(asan|ubsan|lsan|tsan|sanitizer)_")
      continue()
    endif()
    if(NOT target STREQUAL MODULE AND NOT target_name STREQUAL platform_name AND NOT target MATCHES "^/(usr/)?lib")
      list(APPEND outside "${symbol} -> ${target}")
    endif()
  endforeach()
endforeach()
if(module_bindings EQUAL 0)
  message(FATAL_ERROR "no binding of ${MODULE} was reported: the module was not loaded")
endif()
if(outside)
  list(LENGTH outside count)
  list(SUBLIST outside 0 10 first)
  list(JOIN first "\n  " listed)
  message(FATAL_ERROR "${count} of the module's ${module_bindings} bindings resolve outside it, among them:\n  ${listed}")
endif()
message("module bindings: ${module_bindings}, every one inside the module, the platform or the system")
