# Shared build rules: compiler warnings, sanitizers, and the helpers that turn
# one folder into one library plus one test executable.

set(QUARN_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Objects carry paths relative to the clone, so builds of clones at different paths are byte-identical
# and share one compiler cache.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
if(QUARN_WERROR)
  list(APPEND QUARN_WARNINGS -Werror)
endif()

if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUARN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Tests keep their scratch files below the build tree, so two trees (or two clones) testing at once never share one.
set(QUARN_TEST_TMPDIR ${CMAKE_BINARY_DIR}/TestScratch/)
file(MAKE_DIRECTORY ${QUARN_TEST_TMPDIR})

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
      add_executable(${target}Tests ${tests})
      target_compile_options(${target}Tests PRIVATE ${QUARN_WARNINGS})
      target_link_libraries(${target}Tests PRIVATE ${target} GTest::gtest GTest::gtest_main)
      gtest_discover_tests(${target}Tests DISCOVERY_MODE PRE_TEST
                           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                           PROPERTIES ENVIRONMENT "QUARN_SOURCE_DIR=${CMAKE_SOURCE_DIR};TEST_TMPDIR=${QUARN_TEST_TMPDIR}")
    endif()
  endif()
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
# top) and registers the test that every library source includes only headers of its own library or of
# libraries added before it.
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
  add_test(NAME LibraryLayers.SourcesIncludeOnlyTheirOwnAndLowerLibraries
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDERS=${layers}
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeDirection.cmake)
endfunction()
