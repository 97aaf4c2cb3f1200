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
