# The pictures are of the game data set the build writes. The area is an
# executable of its own because the mesh library is read once per run: the
# track area's run holds a hand-made one.
if(TARGET game_tests_render)
  add_dependencies(game_tests_render game_data)
endif()
# The race pictures of the time of day and the weather use the headless
# game's stand-in particle materials; the vegetation pictures draw with its
# vegetation assets.
if(TARGET game_tests_render)
  target_sources(game_tests_render PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame/YelkGameVegetationContent.cpp)
  target_include_directories(game_tests_render PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame)
endif()
