# The car-sound benchmark: the render cost of one second of audio.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/bench/YelkCarSoundBench.cpp)
  target_link_libraries(bench_audio PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_audio)
endif()
