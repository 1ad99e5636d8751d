# Shared compile settings and small helpers for every Brannok target.
#
# The presets build in unity batches (CMAKE_UNITY_BUILD): the .cpp files of a target are compiled
# several to a translation unit, so a name local to one file (in an anonymous namespace or
# `static`) must not be used for something else in another file of the same target.
# -DCMAKE_UNITY_BUILD=OFF builds each file alone.

# Exact float behaviour: no fast-math, no FMA contraction, denormals kept.
set(BRANNOK_WARNINGS -Wall -Wextra)
# GCC 12 reports false -Wrestrict overlaps inside std::string's own code when optimising
# ("literal" + std::string), GCC bug 105651; it is fixed in GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND BRANNOK_WARNINGS -Wno-restrict)
endif()
# In a unity batch each .cpp is included into the batch's own source, so GCC takes a test
# fixture in a file's anonymous namespace for one declared in a header and warns that the test
# classes derived from it have internal linkage; built file by file there is nothing to warn of.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND BRANNOK_WARNINGS -Wno-subobject-linkage)
endif()
set(BRANNOK_FLOAT_FLAGS -ffp-contract=off -fno-fast-math)

# lld links the large debug programs (the tests, the runner) in a fraction of the time of ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld BRANNOK_HAVE_LLD)
if(BRANNOK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(BRANNOK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# brannok_library(NAME SOURCES... [DEPS ...] [PRIVATE_DEPS ...])
function(brannok_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BRANNOK_WARNINGS} ${BRANNOK_FLOAT_FLAGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# The compile settings every test program shares.
function(_brannok_test_flags target)
  target_compile_options(${target} PRIVATE ${BRANNOK_WARNINGS} ${BRANNOK_FLOAT_FLAGS})
  target_compile_definitions(${target} PRIVATE BRANNOK_CONTENT_DIR="${BRANNOK_CONTENT_DIR}"
                                               BRANNOK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE GTest::gtest)
endfunction()

# brannok_test(NAME SOURCES... DEPS ...): a GoogleTest program registered with CTest.
function(brannok_test name)
  if(NOT BRANNOK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  # One precompiled GoogleTest header, made once and used by every test program. Its flags must
  # equal those of the tests, so both come from _brannok_test_flags.
  if(NOT TARGET brannok_test_pch)
    set(_pch_source "${CMAKE_BINARY_DIR}/brannok_test_pch.cpp")
    if(NOT EXISTS "${_pch_source}")
      file(WRITE "${_pch_source}" "// The translation unit that builds the tests' precompiled header.\n")
    endif()
    add_library(brannok_test_pch OBJECT "${_pch_source}")
    _brannok_test_flags(brannok_test_pch)
    target_precompile_headers(brannok_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  _brannok_test_flags(${name})
  target_precompile_headers(${name} REUSE_FROM brannok_test_pch)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endfunction()

# brannok_bench(NAME SOURCES... DEPS ...): a Google Benchmark program (not part of the tests).
function(brannok_bench name)
  if(NOT BRANNOK_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${BRANNOK_WARNINGS} ${BRANNOK_FLOAT_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt, in name order.
macro(brannok_add_subdirs)
  file(GLOB _brannok_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _brannok_children)
  foreach(_child ${_brannok_children})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${_child})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt
       AND NOT _rel IN_LIST BRANNOK_SKIP)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
