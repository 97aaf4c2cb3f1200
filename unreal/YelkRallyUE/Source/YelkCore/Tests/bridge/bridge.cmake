# The bridge tests compare the reference check with the race runner's, so
# they run the tool itself; the races use the sample set and the start
# snapshots the build writes.
if(TARGET game_tests_bridge)
  add_dependencies(game_tests_bridge yelk_race)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_bridge ${data})
    endif()
  endforeach()
endif()

# The cost of the bridge on top of the bare session step.
if(YELK_BUILD_BENCH AND TARGET YelkCore)
  add_executable(bench_bridge ${CMAKE_CURRENT_LIST_DIR}/bench/YelkBridgeBench.cpp)
  target_link_libraries(bench_bridge PRIVATE YelkCore benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_bridge PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  yelk_warnings(bench_bridge)
  yelk_deterministic(bench_bridge)
  if(TARGET sample_data)
    add_dependencies(bench_bridge sample_data)
  endif()
endif()
