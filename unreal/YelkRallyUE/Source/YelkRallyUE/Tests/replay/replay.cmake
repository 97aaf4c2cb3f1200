# The ghost race tests drive the repository's sample set and generated data
# with the committed input scripts, read by the race runner's reader.
if(TARGET game_tests_replay)
  target_link_libraries(game_tests_replay PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_replay ${data})
    endif()
  endforeach()
endif()

# The seek benchmark: seeks across a two-minute replay under the player's
# per-tick budget.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_replay ${CMAKE_CURRENT_LIST_DIR}/bench/YelkReplaySeekBench.cpp)
  target_link_libraries(bench_replay PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_replay PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  yelk_warnings(bench_replay)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(bench_replay ${data})
    endif()
  endforeach()
endif()
