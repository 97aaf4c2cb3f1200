# The car tests race on the repository's sample set, build their cars from
# the generated data, and run the headless game for its screenshots
# (yelk_game is defined after the module's test areas, hence no guard); they
# read the committed input scripts with the race runner's reader.
if(TARGET game_tests_car)
  target_link_libraries(game_tests_car PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_car ${data})
    endif()
  endforeach()
  add_dependencies(game_tests_car yelk_game)
  target_compile_definitions(game_tests_car PRIVATE YELK_GAME_PATH="$<TARGET_FILE:yelk_game>")
endif()
