# fuzz_collision_view: the collision view's builder fed damaged track,
# collision-mesh and layer files. The fuzz tree builds neither the engine
# stand-in nor the game modules, so this target compiles the stand-in's Core
# and Json and the builder itself, under that tree's sanitizers, and lands
# beside the core's fuzz targets (build/fuzz/cpp) with its seed corpus in
# cpp/fuzz/corpus/collision_view.
set(YELK_COLLVIEW_FUZZ_GAME_DIR ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Source/YelkRallyUE)
set(YELK_COLLVIEW_FUZZ_STANDIN_DIR ${PROJECT_SOURCE_DIR}/engine-standin)
include(${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/cmake/YelkGenerated.cmake)
file(GLOB YELK_COLLVIEW_FUZZ_STANDIN_SOURCES CONFIGURE_DEPENDS
  ${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Core/Private/*.cpp ${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Json/Private/*.cpp)
add_executable(fuzz_collision_view ${CMAKE_CURRENT_LIST_DIR}/fuzz_collision_view.cpp
  ${YELK_COLLVIEW_FUZZ_STANDIN_SOURCES} ${YELK_COLLVIEW_FUZZ_GAME_DIR}/Debug/YelkCollisionView.cpp)
target_include_directories(fuzz_collision_view PRIVATE
  ${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Core/Public ${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Core/Private
  ${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Json/Public ${YELK_COLLVIEW_FUZZ_GAME_DIR})
target_link_libraries(fuzz_collision_view PRIVATE yelk_generated_headers)
target_compile_definitions(fuzz_collision_view PRIVATE CORE_API= JSON_API= YELKRALLYUE_API=)
target_compile_features(fuzz_collision_view PRIVATE cxx_std_20)
yelk_generated_headers_for(${YELK_COLLVIEW_FUZZ_STANDIN_DIR}/Core/Public)
target_compile_options(fuzz_collision_view PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_collision_view PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_collision_view PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)
