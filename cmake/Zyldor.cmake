# Build conventions shared by every target.

# Options every target compiles with: warnings, the repository root as include root, sanitizers.
add_library(zyldor_options INTERFACE)
target_include_directories(zyldor_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(zyldor_options INTERFACE -Wall -Wextra)
if(ZYLDOR_WERROR)
  target_compile_options(zyldor_options INTERFACE -Werror)
endif()
# g++'s straight-line vectorizer (seen in 12.2) folds a pair of double -> float -> double
# conversions into a plain copy at -O2, dropping the float rounding that much of the geometry code
# relies on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(zyldor_options INTERFACE -fno-tree-slp-vectorize)
endif()
# Debug information: the build type's by default; CI asks for line tables only (1) or none (0), which
# takes about a third off the compile time of the test programs.
set(ZYLDOR_DEBUG_INFO "" CACHE STRING "Debug information: empty for the build type's, or 0, 1 or 2")
if(ZYLDOR_DEBUG_INFO MATCHES "^[012]$")
  target_compile_options(zyldor_options INTERFACE -g${ZYLDOR_DEBUG_INFO})
elseif(NOT ZYLDOR_DEBUG_INFO STREQUAL "")
  message(FATAL_ERROR "ZYLDOR_DEBUG_INFO is 0, 1, 2 or empty, not '${ZYLDOR_DEBUG_INFO}'")
endif()
# ZYLDOR_ASSERT (appkernel/core/system/zyldorassert.h) checks in the builds made to find faults:
# Debug, sanitizer and fuzz builds. Release and RelWithDebInfo compile it out.
if(ZYLDOR_SANITIZE OR ZYLDOR_FUZZERS)
  target_compile_definitions(zyldor_options INTERFACE ZYLDOR_ASSERTIONS=1)
else()
  target_compile_definitions(zyldor_options INTERFACE $<$<CONFIG:Debug>:ZYLDOR_ASSERTIONS=1>)
endif()
# The sanitizer builds optimise at -O1, as the sanitizers advise: g++ then compiles the instrumented
# code in half the time of -O2, and the tests run hardly slower.
if(ZYLDOR_SANITIZE OR ZYLDOR_SANITIZE_THREAD)
  target_compile_options(zyldor_options INTERFACE -O1)
endif()
if(ZYLDOR_SANITIZE)
  target_compile_options(zyldor_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(zyldor_options INTERFACE -fsanitize=address,undefined)
  # With the sanitizers' instrumentation g++ (12) reports maybe-uninitialized members inside
  # libstdc++'s <regex> that no path leaves uninitialized; the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zyldor_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(ZYLDOR_SANITIZE_THREAD)
  target_compile_options(zyldor_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zyldor_options INTERFACE -fsanitize=thread)
endif()
if(ZYLDOR_FUZZERS)
  # Undefined behaviour stops the run, so libFuzzer keeps the input as a finding.
  target_compile_options(zyldor_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-sanitize-recover=undefined)
  target_link_options(zyldor_options INTERFACE -fsanitize=address,undefined)
endif()

# platform/win32 -> platform_win32, appkernel/fileformatslib/3d -> fileformats3d.
function(zyldor_target_name out dir)
  if(dir STREQUAL "appkernel/fileformatslib/3d")
    set(name fileformats3d)
  else()
    string(REPLACE "/" "_" name "${dir}")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# zyldor_library(NAME [OBJECT] [DIRS subfolders...] [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library (OBJECT: an object library, the code of a module that a host loads) of every .cpp
# beside the calling CMakeLists.txt and in the listed subfolders (header-only when there is none).
# DEPS are public, PRIVATE_DEPS only for the sources.
function(zyldor_library name)
  cmake_parse_arguments(ARG "OBJECT" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  set(headers)
  foreach(dir . ${ARG_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  if(sources)
    if(ARG_OBJECT)
      add_library(${name} OBJECT ${sources} ${headers})
    else()
      add_library(${name} STATIC ${sources} ${headers})
    endif()
    target_link_libraries(${name} PUBLIC zyldor_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE ${headers})
    target_link_libraries(${name} INTERFACE zyldor_options ${ARG_DEPS})
  endif()
endfunction()

# The stand-ins that a host and the add-ins it loads share (Win32, COM, MFC, GDI+, WGL): one shared
# library, libzyldor_platform.so, so that a process holds one registry, one list of class objects and
# type libraries, one queue of dialog answers and one current GL context, as a Windows process holds
# one copy of each system library.
add_library(zyldor_platform SHARED)
target_link_libraries(zyldor_platform PUBLIC zyldor_options)
# The platform lies below everything of the build: it names nothing that it does not link. (A
# sanitizer's runtime may be the program's, which a library does not link.)
if(NOT ZYLDOR_SANITIZE AND NOT ZYLDOR_SANITIZE_THREAD AND NOT ZYLDOR_FUZZERS)
  target_link_options(zyldor_platform PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(zyldor_platform PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# zyldor_platform_library(NAME [DEPS targets...] [PRIVATE_DEPS targets...])
# A stand-in of the shared platform: every .cpp beside the calling CMakeLists.txt goes into
# zyldor_platform, and NAME is the name its users and its tests link it by. DEPS naming other
# stand-ins of the shared library are dropped (they are the same library).
function(zyldor_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(zyldor_platform PRIVATE ${sources})
  get_property(members GLOBAL PROPERTY ZYLDOR_PLATFORM_MEMBERS)
  set_property(GLOBAL APPEND PROPERTY ZYLDOR_PLATFORM_MEMBERS ${name})
  list(REMOVE_ITEM ARG_DEPS ${members})
  target_link_libraries(zyldor_platform PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE zyldor_platform)
endfunction()

# What an add-in module exports: the entry points a host finds by name.
set(ZYLDOR_ADDIN_ENTRY_POINTS DllGetClassObject DllCanUnloadNow DllRegisterServer DllUnregisterServer)
list(JOIN ZYLDOR_ADDIN_ENTRY_POINTS ";\n    " addin_entry_points)
file(WRITE ${PROJECT_BINARY_DIR}/addinexports.map "{\n  global:\n    ${addin_entry_points};\n  local:\n    *;\n};\n")

# zyldor_addin_module(TARGET)
# An add-in module exports its entry points and nothing else: everything else it links, the
# engine's static libraries among them, binds inside the module, so that a module never reaches its
# host's or another module's copies. The shared platform stays one for all. A module once loaded
# stays mapped (nodelete): what it registered with the process, its type library's descriptions
# among them, keeps pointing into its code after the host closes it, as after registering it.
# It names nothing that it does not link (outside the sanitizer builds, as for the platform): a
# module that reached into its host's code would fail to link here rather than bind to the host's
# copy when loaded.
function(zyldor_addin_module target)
  target_link_options(${target} PRIVATE -Wl,--version-script=${PROJECT_BINARY_DIR}/addinexports.map -Wl,-z,nodelete)
  if(NOT ZYLDOR_SANITIZE AND NOT ZYLDOR_SANITIZE_THREAD AND NOT ZYLDOR_FUZZERS)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/addinexports.map)
endfunction()

# zyldor_addin_program(TARGET)
# A program that carries an add-in's code itself (the add-in's tests) exports the same entry points,
# so that a host inside it finds the add-in's class object in the program, as a Windows host finds
# the exports of a program that names itself as the server.
function(zyldor_addin_program target)
  foreach(entry ${ZYLDOR_ADDIN_ENTRY_POINTS})
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=${entry})
  endforeach()
endfunction()

# zyldor_test(TARGET [CODE target] [LIBS libs...])
# The GoogleTest program of one library: every .cpp beside the calling CMakeLists.txt,
# registered with CTest and labelled with the library's name. CODE is what the program links in
# place of TARGET (a module's object library: the module itself exports only its entry points).
function(zyldor_test target)
  cmake_parse_arguments(ARG "" "CODE" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zyldor_test_program(${target}_tests ${target} "" SOURCES ${sources} CODE ${ARG_CODE} LIBS ${ARG_LIBS})
endfunction()

# zyldor_thread_test(TARGET FILES files... [CODE target] [LIBS libs...])
# With ThreadSanitizer, the files of TARGET's tests that exercise its threads as a program of their
# own, TARGET_thread_tests, so that build compiles only those. Its tests are named threads/Suite.Test.
function(zyldor_thread_test target)
  cmake_parse_arguments(ARG "" "CODE" "FILES;LIBS" ${ARGN})
  if(ZYLDOR_SANITIZE_THREAD)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    zyldor_test_program(${target}_thread_tests ${target} "threads/" SOURCES ${ARG_FILES} CODE ${ARG_CODE}
                        LIBS ${ARG_LIBS})
  endif()
endfunction()

function(zyldor_test_program program target prefix)
  cmake_parse_arguments(ARG "" "CODE" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_CODE)
    set(ARG_CODE ${target})
  endif()
  # lsanoptions.cpp points LeakSanitizer at tests/lsan.supp (leaks inside system libraries).
  add_executable(${program} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/lsanoptions.cpp)
  target_link_libraries(${program} PRIVATE ${ARG_CODE} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  # Tests read only tests/data, so that a clean clone runs every one of them.
  target_compile_definitions(${program} PRIVATE
    ZYLDOR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZYLDOR_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  gtest_discover_tests(${program} TEST_PREFIX "${prefix}" PROPERTIES LABELS ${target} DISCOVERY_TIMEOUT 60)
endfunction()

# zyldor_benchmark(NAME SOURCE file LIBS libs...)
function(zyldor_benchmark name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zyldor_fuzzer(NAME SOURCE file LIBS libs...)
# With ZYLDOR_FUZZERS (clang) a libFuzzer program NAME; with tests, NAME_replay runs every file of
# fuzz/corpus/NAME through the same entry point under CTest (label "fuzz"), so CI replays the corpus
# with the ordinary and the sanitizer build.
function(zyldor_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(ZYLDOR_FUZZERS)
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
  endif()
  if(ZYLDOR_TESTS)
    add_executable(${name}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replaymain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${corpus})
    set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz)
  endif()
endfunction()

# zyldor_headers_alone(NAME FOLDER LIKE targets...)
# An object library NAME with one source for each header under FOLDER (recursively), a line that
# includes it and nothing else, compiled as the sources of the LIKE targets are (their include
# folders, definitions and options): it fails to build when a header leans on what its includers
# happened to include before it. It joins the target headers_alone, which the test
# headers_compile_on_their_own builds.
function(zyldor_headers_alone name folder)
  cmake_parse_arguments(ARG "" "" "LIKE" ${ARGN})
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  if(NOT headers)
    return()
  endif()
  set(sources)
  foreach(header IN LISTS headers)
    set(source ${PROJECT_BINARY_DIR}/headers_alone/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE zyldor_options)
  # The folders of the packages as system folders, whose headers' warnings are theirs, as the
  # targets' own builds have them. (The repository root is named here again: CMake drops
  # zyldor_options' copy once the filtered list has held it.)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(like IN LISTS ARG_LIKE)
    target_include_directories(${name} SYSTEM PRIVATE
      "$<FILTER:$<TARGET_PROPERTY:${like},INCLUDE_DIRECTORIES>,EXCLUDE,^${PROJECT_SOURCE_DIR}$>")
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${like},COMPILE_DEFINITIONS>)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${like},COMPILE_OPTIONS>)
  endforeach()
  add_dependencies(headers_alone ${name})
endfunction()
