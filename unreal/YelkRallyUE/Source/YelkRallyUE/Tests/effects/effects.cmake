# The effects tests race on the repository's sample set with the committed
# input scripts (read with the race runner's reader).
if(TARGET game_tests_effects)
  target_link_libraries(game_tests_effects PRIVATE yelk_race_parts)
  target_include_directories(game_tests_effects PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_effects ${data})
    endif()
  endforeach()
endif()

# The effects benchmark: a frame with every ring and pool at its cap.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_effects ${CMAKE_CURRENT_LIST_DIR}/bench/YelkEffectsBench.cpp)
  target_link_libraries(bench_effects PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_effects)
endif()

# The screenshot test runs the headless game (yelk_game is defined after the
# module's test areas, hence no guard of its own).
if(TARGET game_tests_effects)
  add_dependencies(game_tests_effects yelk_game)
  target_compile_definitions(game_tests_effects PRIVATE YELK_GAME_PATH="$<TARGET_FILE:yelk_game>")
endif()
