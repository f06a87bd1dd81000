# The folder conventions, carried by the helpers: a library's folder holds its public
# headers under include/ and its sources and private headers under src/; a test
# executable's name ends in _tests; each benchmark is bench/<name>_bench.cpp.

# kl_library(NAME DIR [DEPS ...]): a static library of every .cpp under DIR/src, with
# DIR/include for its users and DIR/src for itself.
function(kl_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "${name}: no sources under ${dir}/src (DIR is the library's folder, above include/ and src/)")
  endif()
  add_library(${name} STATIC ${srcs})
  if(EXISTS ${dir}/include)
    target_include_directories(${name} PUBLIC ${dir}/include)
  endif()
  target_include_directories(${name} PRIVATE ${dir}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# kl_tests(NAME DIR [DEPS ...]): one GoogleTest executable from every .cpp under DIR.
function(kl_tests name dir)
  if(NOT name MATCHES "_tests$")
    message(FATAL_ERROR "test executable ${name}: the name ends in _tests")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # A folder's tests reach its private headers too.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  # Sanitized builds run several times slower, the device's boot loops most of all.
  if(KL_SANITIZE)
    set(timeout 360)
  else()
    set(timeout 120)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout} LABELS ${name})
endfunction()

# kl_bench(NAME [DEPS ...]): the benchmark bench/NAME from bench/NAME.cpp, over the
# device, its test support and the engine.
function(kl_bench name)
  if(NOT name MATCHES "_bench$")
    message(FATAL_ERROR "benchmark ${name}: the name ends in _bench")
  endif()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ce kl_testing kl_engine benchmark::benchmark ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/ce/src)
endfunction()
