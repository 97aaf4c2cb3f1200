# Helpers that turn a folder of sources into test, benchmark and fuzz targets,
# so that adding a file never needs an edit of a shared CMake file.

# yelk_test_area(<area> <dir> [PREFIX <prefix>] LIBS <libs...>): every *.cpp in
# <dir> becomes part of one GoogleTest executable `<prefix>tests_<area>`,
# labelled <prefix><area>. Each tree of the project names its areas with its
# own prefix (the core none, the game modules "game_"), so test targets stay
# unique whatever the areas are called.
function(yelk_test_area area dir)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS;LABELS" ${ARGN})
  if(NOT YELK_BUILD_TESTS)
    return()
  endif()
  set(label ${ARG_PREFIX}${area})
  if(YELK_TEST_AREAS AND NOT label IN_LIST YELK_TEST_AREAS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${ARG_PREFIX}tests_${area})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" YELK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  yelk_warnings(${target})
  yelk_deterministic(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS "${label}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# yelk_bench_dir(<dir> LIBS <libs...>): every *.cpp in <dir> becomes a Google
# Benchmark executable `bench_<name>`.
function(yelk_bench_dir dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT YELK_BUILD_BENCH)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_${name} PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    yelk_warnings(bench_${name})
    yelk_deterministic(bench_${name})
  endforeach()
endfunction()

# yelk_fuzz_dir(<dir> LIBS <libs...>): every *.cpp in <dir> becomes a libFuzzer
# target `fuzz_<name>` with address and undefined-behaviour sanitizers; its seed
# corpus is <dir>/corpus/<name>/.
function(yelk_fuzz_dir dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT YELK_BUILD_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    yelk_warnings(fuzz_${name})
    yelk_deterministic(fuzz_${name})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()

# yelk_tool_dir(<dir> LIBS <libs...>): every *.cpp in <dir> becomes a command-line
# tool named after its file.
function(yelk_tool_dir dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    yelk_warnings(${name})
    yelk_deterministic(${name})
  endforeach()
endfunction()
