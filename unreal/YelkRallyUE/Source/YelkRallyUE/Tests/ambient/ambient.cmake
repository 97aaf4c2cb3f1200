# The ambient tests read the repository's generated data set as data root.
if(TARGET game_tests_ambient)
  target_compile_definitions(game_tests_ambient PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
