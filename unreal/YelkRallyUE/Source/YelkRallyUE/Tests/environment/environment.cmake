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

# The vegetation benchmark: placing and building VELKA's vegetation and one
# near-streaming tick.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_environment ${CMAKE_CURRENT_LIST_DIR}/bench/YelkVegetationBench.cpp
    ${PROJECT_SOURCE_DIR}/unreal/YelkGame/YelkGameVegetationContent.cpp)
  target_include_directories(bench_environment PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame)
  target_compile_definitions(bench_environment PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(bench_environment PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_environment)
endif()
