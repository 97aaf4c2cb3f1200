# The collision view's checks read the game data set the build writes.
if(TARGET game_tests_debug)
  add_dependencies(game_tests_debug game_data)
endif()
