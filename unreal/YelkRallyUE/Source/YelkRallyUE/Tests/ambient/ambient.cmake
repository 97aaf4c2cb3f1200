# The ambient screenshots come from the headless game (yelk_game is defined
# after the module's test areas, hence no guard) on the generated data set.
if(TARGET game_tests_ambient)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_ambient ${data})
    endif()
  endforeach()
  add_dependencies(game_tests_ambient yelk_game)
  target_compile_definitions(game_tests_ambient PRIVATE YELK_GAME_PATH="$<TARGET_FILE:yelk_game>")
endif()

# The ambient benchmark: one tick with everything flying.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_ambient ${CMAKE_CURRENT_LIST_DIR}/bench/YelkAmbientBench.cpp)
  target_compile_definitions(bench_ambient PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(bench_ambient PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_ambient)
endif()
