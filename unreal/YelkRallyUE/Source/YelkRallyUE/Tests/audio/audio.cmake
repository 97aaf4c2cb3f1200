# The car-sound benchmark: the render cost of one second of audio.
if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/bench/YelkCarSoundBench.cpp)
  target_link_libraries(bench_audio PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_audio)
endif()

# The bridge race renders a race of the sample set the build generates.
if(TARGET game_tests_audio)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_audio ${data})
    endif()
  endforeach()
endif()
