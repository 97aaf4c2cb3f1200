# fuzz_png_decode: the stand-in's PNG decoder fed any bytes. The fuzz tree
# builds neither the engine stand-in nor the game modules, so this target
# compiles the stand-in's Core and the decoder itself, under that tree's
# sanitizers, links libpng, and lands beside the core's fuzz targets
# (build/fuzz/cpp) with its seed corpus in cpp/fuzz/corpus/png_decode.
set(YELK_PNG_FUZZ_STANDIN_DIR ${PROJECT_SOURCE_DIR}/engine-standin)
include(${YELK_PNG_FUZZ_STANDIN_DIR}/cmake/YelkGenerated.cmake)
find_package(PNG REQUIRED)
file(GLOB YELK_PNG_FUZZ_STANDIN_SOURCES CONFIGURE_DEPENDS ${YELK_PNG_FUZZ_STANDIN_DIR}/Core/Private/*.cpp)
add_executable(fuzz_png_decode ${CMAKE_CURRENT_LIST_DIR}/fuzz_png_decode.cpp
  ${YELK_PNG_FUZZ_STANDIN_SOURCES} ${YELK_PNG_FUZZ_STANDIN_DIR}/Renderer/Private/Standin/StandinPng.cpp)
target_include_directories(fuzz_png_decode PRIVATE
  ${YELK_PNG_FUZZ_STANDIN_DIR}/Core/Public ${YELK_PNG_FUZZ_STANDIN_DIR}/Core/Private
  ${YELK_PNG_FUZZ_STANDIN_DIR}/CoreUObject/Public ${YELK_PNG_FUZZ_STANDIN_DIR}/Engine/Public
  ${YELK_PNG_FUZZ_STANDIN_DIR}/Renderer/Public)
target_link_libraries(fuzz_png_decode PRIVATE yelk_generated_headers PNG::PNG)
target_compile_definitions(fuzz_png_decode PRIVATE CORE_API= COREUOBJECT_API= ENGINE_API= RENDERER_API=)
target_compile_features(fuzz_png_decode PRIVATE cxx_std_20)
yelk_generated_headers_for(${YELK_PNG_FUZZ_STANDIN_DIR}/Core/Public)
target_compile_options(fuzz_png_decode PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_png_decode PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_png_decode PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)
