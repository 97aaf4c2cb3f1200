# The pictures are of the game data set the build writes.
if(TARGET game_tests_track)
  add_dependencies(game_tests_track game_data)
endif()
