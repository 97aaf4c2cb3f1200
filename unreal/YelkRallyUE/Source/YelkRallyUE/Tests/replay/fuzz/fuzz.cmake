# fuzz_ghost_file: hostile ghost files for the ghost file's reader. Like the
# online wire's target it compiles the stand-in's core and the game-module
# sources it needs itself, under the fuzz tree's sanitizers, and lands beside
# the core's fuzz targets (build/fuzz/cpp) with its seeds in
# cpp/fuzz/corpus/ghost_file.
set(YELK_GHOST_FUZZ_GAME_DIR ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Source/YelkRallyUE)
set(YELK_GHOST_FUZZ_STANDIN_DIR ${PROJECT_SOURCE_DIR}/engine-standin)
include(${YELK_GHOST_FUZZ_STANDIN_DIR}/cmake/YelkGenerated.cmake)
file(GLOB YELK_GHOST_FUZZ_STANDIN_SOURCES CONFIGURE_DEPENDS ${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Private/*.cpp)
add_executable(fuzz_ghost_file ${CMAKE_CURRENT_LIST_DIR}/fuzz_ghost_file.cpp
  ${YELK_GHOST_FUZZ_STANDIN_SOURCES} ${YELK_GHOST_FUZZ_GAME_DIR}/Replay/YelkGhostFile.cpp)
target_include_directories(fuzz_ghost_file PRIVATE
  ${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Public ${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Private ${YELK_GHOST_FUZZ_GAME_DIR})
target_link_libraries(fuzz_ghost_file PRIVATE yelk_generated_headers)
target_compile_definitions(fuzz_ghost_file PRIVATE CORE_API= YELKRALLYUE_API=)
target_compile_features(fuzz_ghost_file PRIVATE cxx_std_20)
yelk_generated_headers_for(${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Public)
target_compile_options(fuzz_ghost_file PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_ghost_file PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_ghost_file PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)

# fuzz_replay_header: the replay list's reading of a .RPL header, built from
# the stand-in's core, the bridge's two sources it needs and the core library
# with the runner's parts (the name rule); seeds in
# cpp/fuzz/corpus/replay_header.
set(YELK_RPLHEAD_FUZZ_CORE_DIR ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Source/YelkCore)
add_executable(fuzz_replay_header ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_header.cpp
  ${YELK_GHOST_FUZZ_STANDIN_SOURCES} ${YELK_RPLHEAD_FUZZ_CORE_DIR}/YelkReplayHeader.cpp
  ${YELK_RPLHEAD_FUZZ_CORE_DIR}/YelkRaceSetup.cpp)
target_include_directories(fuzz_replay_header PRIVATE
  ${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Public ${YELK_GHOST_FUZZ_STANDIN_DIR}/Core/Private ${YELK_RPLHEAD_FUZZ_CORE_DIR}
  ${PROJECT_SOURCE_DIR}/cpp/tools)
target_link_libraries(fuzz_replay_header PRIVATE yelk_generated_headers yelk_race_parts rivlox)
target_compile_definitions(fuzz_replay_header PRIVATE CORE_API= YELKCORE_API=)
target_compile_features(fuzz_replay_header PRIVATE cxx_std_20)
target_compile_options(fuzz_replay_header PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_replay_header PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_replay_header PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)
