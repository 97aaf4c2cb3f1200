# The environment's meshes are built from test tracks written by the track
# area's fixture, whose source this area compiles too.
if(TARGET game_tests_environment)
  target_sources(game_tests_environment PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../track/TrackFixture.cpp)
endif()

# The vegetation tests draw with the headless game's vegetation assets.
if(TARGET game_tests_environment)
  target_sources(game_tests_environment PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame/YelkGameVegetationContent.cpp)
  target_include_directories(game_tests_environment PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame)
endif()
