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
