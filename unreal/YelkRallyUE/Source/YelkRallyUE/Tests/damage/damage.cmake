# The damage tests race on the repository's sample set with the committed
# input scripts (read with the race runner's reader) and run the headless
# game for its screenshots (yelk_game is defined after the module's test
# areas, hence no guard of its own).
if(TARGET game_tests_damage)
  target_link_libraries(game_tests_damage PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_damage ${data})
    endif()
  endforeach()
  add_dependencies(game_tests_damage yelk_game)
  target_compile_definitions(game_tests_damage PRIVATE YELK_GAME_PATH="$<TARGET_FILE:yelk_game>")
endif()

# The damage benchmark: a hit, and the body mesh update after it.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_damage ${CMAKE_CURRENT_LIST_DIR}/bench/YelkDamageBench.cpp)
  target_link_libraries(bench_damage PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_damage)
endif()
