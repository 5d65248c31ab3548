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

# quarn_library(<target> DIR <folder> [DEPS <targets>...] [EXCLUDE <subfolders>...])
# Builds every .cpp below <folder> except Tests/ and the excluded subfolders
# (nested folders that are libraries of their own) into a static library, and
# every .cpp in <folder>/Tests into <target>Tests, registered with ctest.
function(quarn_library target)
  cmake_parse_arguments(Q "" "DIR" "DEPS;EXCLUDE;SYSTEM_DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${Q_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "^${dir}/(.*/)?Tests/")
  foreach(ex ${Q_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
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
                           PROPERTIES ENVIRONMENT "QUARN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    endif()
  endif()
endfunction()
