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
  elseif(dir STREQUAL "hvncore/gte")
    set(name gte)
  else()
    string(REPLACE "/" "_" name "${dir}")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# zyldor_library(NAME [SHARED] [DIRS subfolders...] [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library (SHARED: a shared one, for a module that a host loads) of every .cpp beside the
# calling CMakeLists.txt and in the listed subfolders (header-only when there is none). DEPS are
# public, PRIVATE_DEPS only for the sources.
function(zyldor_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  set(headers)
  foreach(dir . ${ARG_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${dir_sources})
    list(APPEND headers ${dir_headers})
  endforeach()
  if(sources)
    if(ARG_SHARED)
      add_library(${name} SHARED ${sources} ${headers})
    else()
      add_library(${name} STATIC ${sources} ${headers})
    endif()
    target_link_libraries(${name} PUBLIC zyldor_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE ${headers})
    target_link_libraries(${name} INTERFACE zyldor_options ${ARG_DEPS})
  endif()
endfunction()

# zyldor_test(TARGET [LIBS libs...])
# The GoogleTest program of one library: every .cpp beside the calling CMakeLists.txt,
# registered with CTest and labelled with the library's name.
function(zyldor_test target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zyldor_test_program(${target}_tests ${target} "" SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()

# zyldor_thread_test(TARGET FILES files... [LIBS libs...])
# With ThreadSanitizer, the files of TARGET's tests that exercise its threads as a program of their
# own, TARGET_thread_tests, so that build compiles only those. Its tests are named threads/Suite.Test.
function(zyldor_thread_test target)
  cmake_parse_arguments(ARG "" "" "FILES;LIBS" ${ARGN})
  if(ZYLDOR_SANITIZE_THREAD)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    zyldor_test_program(${target}_thread_tests ${target} "threads/" SOURCES ${ARG_FILES} LIBS ${ARG_LIBS})
  endif()
endfunction()

function(zyldor_test_program program target prefix)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # lsanoptions.cpp points LeakSanitizer at tests/lsan.supp (leaks inside system libraries).
  add_executable(${program} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/lsanoptions.cpp)
  target_link_libraries(${program} PRIVATE ${target} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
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
  target_compile_definitions(${name} PRIVATE ZYLDOR_SHARED_DATA="${PROJECT_SOURCE_DIR}/../shared/data")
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
