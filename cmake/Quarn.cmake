# Shared build rules: compiler warnings, sanitizers, and the helpers that turn
# one folder into one library plus one test executable.

set(QUARN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Objects carry paths relative to the clone, so builds of clones at different paths are byte-identical
# and share one compiler cache.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
if(QUARN_WERROR)
  list(APPEND QUARN_WARNINGS -Werror)
endif()

# Jumbo builds: with QUARN_JUMBO every target compiles its sources in batches of QUARN_JUMBO_BATCH files, one
# translation unit per batch (the generated registrations stay units of their own). Test programs join in
# with QUARN_JUMBO_TESTS.
option(QUARN_JUMBO "Jumbo builds of the libraries and programs" OFF)
option(QUARN_JUMBO_TESTS "Jumbo builds of the test programs too (with QUARN_JUMBO)" OFF)
set(QUARN_JUMBO_BATCH 16 CACHE STRING "Sources per jumbo translation unit")
if(QUARN_JUMBO)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUARN_JUMBO_BATCH})
endif()

# The linker (-fuse-ld=<name>, e.g. lld) and the debug information of the optimised trees: QUARN_DEBUG_INFO
# replaces -g (e.g. -g1: line tables only, which keep the file and line of every stack frame).
# QUARN_OPTIMIZE replaces the build type's optimisation level (the sanitizer trees use -O1), and
# QUARN_TEST_OPTIMIZE that of the test programs' own sources (the sanitizer trees use -O0: test code runs once
# and its compile time is most of the trees'; the libraries it calls keep QUARN_OPTIMIZE).
set(QUARN_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: the compiler's default)")
set(QUARN_DEBUG_INFO "" CACHE STRING "Debug information option in place of -g (empty: -g)")
set(QUARN_OPTIMIZE "" CACHE STRING "Optimisation option in place of the build type's (empty: the build type's)")
set(QUARN_TEST_OPTIMIZE "" CACHE STRING "Optimisation option of the test programs' sources (empty: as the libraries)")
# QUARN_GENERATED_OPTIMIZE replaces it for the generated class registrations (quarn_managed_classes): long runs of
# builder calls, run once as an image is made, whose callees keep the libraries' level (the sanitizer trees: -O0).
set(QUARN_GENERATED_OPTIMIZE "" CACHE STRING "Optimisation option of the generated class registrations (empty: as the libraries)")
if(QUARN_LINKER)
  add_link_options(-fuse-ld=${QUARN_LINKER})
endif()
if(QUARN_DEBUG_INFO)
  add_compile_options(${QUARN_DEBUG_INFO})
endif()
if(QUARN_OPTIMIZE)
  add_compile_options(${QUARN_OPTIMIZE})
endif()

# The sized forms of operator delete, which the engine replaces and calls, as gcc has them on by default.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# 128-bit compare-and-swap of the lock-free structures (the core's), for every unit alike: a precompiled header
# serves only units built with the same machine options.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_compile_options(-mcx16)
endif()

# Test programs share one precompiled header of GoogleTest and the standard headers they use most
# (Tools/TestSupport/TestHeaders.h). gcc uses it only in units built with the same optimisation, sanitizer and
# machine options (-Winvalid-pch fails the others under -Werror): a test program may add definitions, include
# folders and floating-point options of its own, not those.
# The ThreadSanitizer tree builds the test programs of quarn_thread_tests() from the files named there only.
option(QUARN_THREAD_TESTS_ONLY "Test programs with thread tests keep only those tests' files" OFF)

option(QUARN_TEST_PCH "Test programs share a precompiled header of GoogleTest and common headers, benchmark programs one of the benchmark library" OFF)

# clang's set of undefined behaviour checks holds one gcc's has not, the call of a function through a pointer
# of another function type: the internal calls are such calls by design (an enum crosses as its integer, a
# managed class's pointer as its base's), so the trees check what gcc's set checks.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QUARN_NO_FUNCTION_CHECK -fno-sanitize=function)
endif()
if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined ${QUARN_NO_FUNCTION_CHECK} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined ${QUARN_NO_FUNCTION_CHECK})
endif()
if(QUARN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# quarn_library(<target> DIR <folder> [DEPS <targets>...] [EXCLUDE <subfolders or files>...])
# Builds every .cpp below <folder> except Tests/ and the excluded subfolders
# (nested folders that are libraries of their own) into a static library, and
# every .cpp in <folder>/Tests into <target>Tests, registered with ctest.
function(quarn_library target)
  cmake_parse_arguments(Q "" "DIR" "DEPS;EXCLUDE;SYSTEM_DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${Q_DIR})
  set_property(GLOBAL APPEND PROPERTY QUARN_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY QUARN_DEPS_${target} ${Q_DEPS})
  set_property(GLOBAL PROPERTY QUARN_DIR_${target} ${Q_DIR})
  set_property(GLOBAL PROPERTY QUARN_EXCLUDE_${target} ${Q_EXCLUDE})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "^${dir}/(.*/)?Tests/")
  foreach(ex ${Q_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}(/|$)")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QUARN_WARNINGS})
    target_link_libraries(${target} PUBLIC ${Q_DEPS} ${Q_SYSTEM_DEPS} Threads::Threads)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${Q_DEPS} ${Q_SYSTEM_DEPS} Threads::Threads)
  endif()

  if(QUARN_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/Tests/*.cpp)
    if(tests)
      quarn_test_program(${target}Tests ${tests})
      target_link_libraries(${target}Tests PRIVATE ${target})
    endif()
  endif()
endfunction()

# quarn_test_program(<target> <sources>...): a GoogleTest program of these sources, registered with ctest. It
# runs in a home folder of its own (Tools/TestSupport/HermeticHome.cpp) and compiles its files one by one unless
# QUARN_JUMBO_TESTS is on.
# The compile options every test program's units share.
function(quarn_test_options target)
  target_compile_options(${target} PRIVATE ${QUARN_WARNINGS} ${QUARN_TEST_OPTIMIZE})
  if(QUARN_TEST_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's header otherwise records the file times of its inputs, which a fresh clone changes: every unit
    # over it would miss the compiler cache.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest)
  if(NOT QUARN_JUMBO_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A fixture in a file's unnamed namespace is a base of its tests; in a jumbo unit the file is an included
    # one, where gcc takes that for a header's type leaking out of its unit.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(quarn_test_program target)
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/Tools/TestSupport/HermeticHome.cpp)
  quarn_test_options(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest_main)
  if(QUARN_TEST_PCH)
    if(NOT TARGET QuarnTestHeaders)
      add_library(QuarnTestHeaders STATIC ${CMAKE_SOURCE_DIR}/Tools/TestSupport/TestHeaders.cpp)
      quarn_test_options(QuarnTestHeaders)
      target_precompile_headers(QuarnTestHeaders PRIVATE ${CMAKE_SOURCE_DIR}/Tools/TestSupport/TestHeaders.h)
    endif()
    target_precompile_headers(${target} REUSE_FROM QuarnTestHeaders)
  endif()
  # Registered once the folder's CMakeLists.txt is read, so that quarn_thread_tests() can name its files.
  # (A deferred call reads its arguments when it runs, so the name is written into it now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL quarn_discover_tests [[${target}]])")
endfunction()

# quarn_thread_tests(<test target> <test files>...): the tests of these files (relative to the folder) start
# threads. They carry the ctest label "tsan", which the ThreadSanitizer run selects (CMakePresets.json), and
# the test program joins QuarnThreadTests, the target the ThreadSanitizer tree builds. The native bodies of a
# program's test image live in support files (files without tests), which that tree builds with them.
function(quarn_thread_tests test_target)
  if(NOT TARGET ${test_target})
    return()
  endif()
  set(names "")
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "quarn_thread_tests(${test_target}): ${file} does not exist")
    endif()
    file(READ ${path} text)
    set(space "[ \t\r\n]*")
    string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|TYPED_TEST)\\(${space}[A-Za-z0-9_]+${space},${space}[A-Za-z0-9_]+${space}\\)"
           uses "${text}")
    foreach(use ${uses})
      string(REGEX REPLACE "^([A-Z_]+)\\(${space}([A-Za-z0-9_]+)${space},${space}([A-Za-z0-9_]+).*" "\\1;\\2;\\3" parts "${use}")
      list(GET parts 0 macro)
      list(GET parts 1 suite)
      list(GET parts 2 name)
      if(macro STREQUAL "TEST_P")
        list(APPEND names "*/${suite}.${name}/*")
      elseif(macro STREQUAL "TYPED_TEST")
        list(APPEND names "${suite}/*.${name}")
      else()
        list(APPEND names "${suite}.${name}")
      endif()
    endforeach()
  endforeach()
  set_property(TARGET ${test_target} APPEND PROPERTY QUARN_THREAD_TEST_NAMES ${names})
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE)
    set_property(TARGET ${test_target} APPEND PROPERTY QUARN_THREAD_TEST_FILES ${path})
  endforeach()
  if(NOT TARGET QuarnThreadTests)
    add_custom_target(QuarnThreadTests)
  endif()
  add_dependencies(QuarnThreadTests ${test_target})
endfunction()

# quarn_thread_test_sources(<test target>): with QUARN_THREAD_TESTS_ONLY, the program keeps of its test files
# only those quarn_thread_tests() named, beside its support files (the sources without tests of their own).
function(quarn_thread_test_sources test_target)
  get_target_property(labelled ${test_target} QUARN_THREAD_TEST_FILES)
  get_target_property(sources ${test_target} SOURCES)
  get_target_property(folder ${test_target} SOURCE_DIR)
  set(kept "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    if(NOT path IN_LIST labelled AND EXISTS ${path} AND path MATCHES "\\.cpp$")
      file(STRINGS ${path} uses REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      if(uses)
        continue()
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set_property(TARGET ${test_target} PROPERTY SOURCES ${kept})
endfunction()

# quarn_fresh_process_tests(<test target> <test patterns>...): tests that need a process of their own, as they
# read what a process starts with (the first instance IDs, the clock's first reading, registries not yet made)
# or state the program's other tests change.
function(quarn_fresh_process_tests test_target)
  if(TARGET ${test_target})
    set_property(TARGET ${test_target} APPEND PROPERTY QUARN_FRESH_PROCESS_TESTS ${ARGN})
  endif()
endfunction()

# Each test of a program in a process of its own (a ctest test each, as the programs list them), instead of one
# process for the program's tests but those that start threads or need a fresh process. Starting the sanitized
# runtime and a fixture's engine again for every test costs more than most tests.
option(QUARN_TEST_EACH_IN_A_PROCESS "Run every test of a test program in a process of its own" OFF)

# quarn_discover_tests(<test target>): registers the program's tests with ctest: those quarn_thread_tests()
# named, a test each with the label "tsan"; those quarn_fresh_process_tests() named, a test each; the rest as one
# test named after the program (or a test each with QUARN_TEST_EACH_IN_A_PROCESS).
function(quarn_discover_tests test_target)
  get_target_property(names ${test_target} QUARN_THREAD_TEST_NAMES)
  get_target_property(fresh ${test_target} QUARN_FRESH_PROCESS_TESTS)
  if(names AND QUARN_THREAD_TESTS_ONLY)
    quarn_thread_test_sources(${test_target})
  endif()
  set(options DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set(environment ENVIRONMENT "QUARN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(apart "")
  if(names)
    list(JOIN names ":" filter)
    gtest_discover_tests(${test_target} ${options} TEST_FILTER "${filter}" PROPERTIES ${environment} LABELS tsan)
    list(APPEND apart ${names})
  endif()
  if(fresh AND NOT QUARN_TEST_EACH_IN_A_PROCESS)
    list(JOIN fresh ":" filter)
    if(names)
      list(JOIN names ":" threads)
      string(APPEND filter "-${threads}")
    endif()
    gtest_discover_tests(${test_target} ${options} TEST_FILTER "${filter}" PROPERTIES ${environment})
    list(APPEND apart ${fresh})
  endif()
  set(rest "*")
  if(apart)
    list(JOIN apart ":" filter)
    set(rest "-${filter}")
  endif()
  if(QUARN_TEST_EACH_IN_A_PROCESS)
    gtest_discover_tests(${test_target} ${options} TEST_FILTER "${rest}" PROPERTIES ${environment})
    return()
  endif()
  if("*" IN_LIST fresh)
    return()
  endif()
  # A program's run takes a minute at most on a loaded machine: one that hangs fails long before ctest's limit.
  add_test(NAME ${test_target} COMMAND ${test_target} --gtest_brief=1 "--gtest_filter=${rest}"
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(${test_target} PROPERTIES ${environment} TIMEOUT 300)
endfunction()

# quarn_check_library_graph(): fails the configure step when the DEPS of the libraries made with
# quarn_library form a cycle, naming the libraries on it. Run once, after every library is defined.
function(quarn_visit_library lib path)
  get_property(state GLOBAL PROPERTY QUARN_VISIT_${lib})
  if(state STREQUAL "done")
    return()
  endif()
  if(state STREQUAL "open")
    list(APPEND path ${lib})
    list(JOIN path " -> " cycle)
    message(FATAL_ERROR "The library dependencies form a cycle: ${cycle}")
  endif()
  set_property(GLOBAL PROPERTY QUARN_VISIT_${lib} open)
  list(APPEND path ${lib})
  get_property(deps GLOBAL PROPERTY QUARN_DEPS_${lib})
  get_property(libraries GLOBAL PROPERTY QUARN_LIBRARIES)
  foreach(dep ${deps})
    if(dep IN_LIST libraries)
      quarn_visit_library(${dep} "${path}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QUARN_VISIT_${lib} done)
endfunction()

function(quarn_check_library_graph)
  get_property(libraries GLOBAL PROPERTY QUARN_LIBRARIES)
  foreach(lib ${libraries})
    quarn_visit_library(${lib} "")
  endforeach()
endfunction()

# quarn_add_include_direction_test(): writes the library folders in the order they were added (bottom to
# top) and the library graph, and registers the test that every library source includes only headers of its
# own library or of libraries added before it, and that the README's list of layers is the graph's.
function(quarn_add_include_direction_test)
  get_property(libraries GLOBAL PROPERTY QUARN_LIBRARIES)
  set(folders "")
  foreach(lib ${libraries})
    get_property(dir GLOBAL PROPERTY QUARN_DIR_${lib})
    list(APPEND folders ${dir})
  endforeach()
  set(layers ${CMAKE_BINARY_DIR}/QuarnLibraryFolders.txt)
  list(JOIN folders "\n" text)
  file(WRITE ${layers} "${text}\n")
  # The graph itself, a line per library: "<target> <folder> [-<excluded subfolder or file>]... <the libraries it
  # depends on>...", which scripts/layers turns into the README's list of layers and checks the includes by.
  set(graph "")
  foreach(lib ${libraries})
    get_property(dir GLOBAL PROPERTY QUARN_DIR_${lib})
    get_property(deps GLOBAL PROPERTY QUARN_DEPS_${lib})
    get_property(excluded GLOBAL PROPERTY QUARN_EXCLUDE_${lib})
    set(line "${lib} ${dir}")
    foreach(ex ${excluded})
      string(APPEND line " -${ex}")
    endforeach()
    foreach(dep ${deps})
      if(dep IN_LIST libraries)
        string(APPEND line " ${dep}")
      endif()
    endforeach()
    string(APPEND graph "${line}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/QuarnLibraryGraph.txt "${graph}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME LibraryLayers.SourcesIncludeOnlyTheirOwnAndLowerLibraries
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDERS=${layers}
                   -DGRAPH=${CMAKE_BINARY_DIR}/QuarnLibraryGraph.txt -DPYTHON=${Python3_EXECUTABLE}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeDirection.cmake)
  # The check itself, on a small tree of its own.
  add_test(NAME LibraryLayers.TheCheckNamesIncludesOutsideTheGraphAndAnEditedList
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/LayersCheckTests.py ${CMAKE_SOURCE_DIR}/scripts/layers)
endfunction()

# Gives every test added so far in the calling folder a home folder of its own below TestHomes/ (with the data,
# cache and configuration folders in it), emptied once before the tests of a ctest run: the program runs of
# those tests never touch the user's preferences, library, documents or caches, nor each other's.
function(quarn_hermetic_tests)
  get_property(emptied GLOBAL PROPERTY QUARN_TEST_HOMES_EMPTIED)
  if(NOT emptied)
    set_property(GLOBAL PROPERTY QUARN_TEST_HOMES_EMPTIED TRUE)
    add_test(NAME TestHomes.AreEmptiedFirst COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/TestHomes)
    set_tests_properties(TestHomes.AreEmptiedFirst PROPERTIES FIXTURES_SETUP QuarnTestHomes)
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t ${tests})
    if(t STREQUAL "TestHomes.AreEmptiedFirst")
      continue()
    endif()
    set(home ${CMAKE_BINARY_DIR}/TestHomes/${t})
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "HOME=${home}" "XDG_DATA_HOME=${home}/.local/share"
                 "XDG_CACHE_HOME=${home}/.cache" "XDG_CONFIG_HOME=${home}/.config")
    set_property(TEST ${t} APPEND PROPERTY FIXTURES_REQUIRED QuarnTestHomes)
  endforeach()
endfunction()
