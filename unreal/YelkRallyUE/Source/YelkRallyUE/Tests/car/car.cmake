# The car tests race on the repository's sample set, build their cars from
# the generated data, and run the headless game for its screenshots
# (yelk_game is defined after the module's test areas, hence no guard).
if(TARGET game_tests_car)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_car ${data})
    endif()
  endforeach()
  add_dependencies(game_tests_car yelk_game)
  target_compile_definitions(game_tests_car PRIVATE YELK_GAME_PATH="$<TARGET_FILE:yelk_game>")
endif()
