# The checks of the game data set read the files the build writes and run the
# maker itself (for its reproducibility and its refusal of a read-only tree).
if(TARGET game_tests_gamedata)
  target_compile_definitions(game_tests_gamedata PRIVATE YELK_GAME_DATA_MAKER="$<TARGET_FILE:make_game_data>")
  add_dependencies(game_tests_gamedata game_data)
endif()
