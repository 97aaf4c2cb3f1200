# The pictures are of the game data set the build writes. The area is an
# executable of its own because the mesh library is read once per run: the
# track area's run holds a hand-made one.
if(TARGET game_tests_render)
  add_dependencies(game_tests_render game_data)
endif()
