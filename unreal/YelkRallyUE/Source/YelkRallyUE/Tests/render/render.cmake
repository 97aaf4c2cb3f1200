# The pictures are of the game data set the build writes.
if(TARGET tests_render)
  add_dependencies(tests_render game_data)
endif()
