# The pictures are of the game data set the build writes.
if(TARGET game_tests_render)
  add_dependencies(game_tests_render game_data)
endif()
