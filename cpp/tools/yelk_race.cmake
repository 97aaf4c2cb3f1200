# The race runner: yelk_race.cpp with its parts under race/.
#
#   yelk_race_parts  the runner's own parts (command line, race settings,
#                    driving a race, input scripts, reports, the reference
#                    check) on the core's race start (rivlox/race_start.hpp,
#                    the one start the runner and the game share), so that
#                    the reference-replay tests use the same parts as the tool
file(GLOB YELK_RACE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/race/*.cpp)
add_library(yelk_race_parts STATIC ${YELK_RACE_SOURCES})
target_include_directories(yelk_race_parts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(yelk_race_parts PUBLIC rivlox)
yelk_warnings(yelk_race_parts)
yelk_deterministic(yelk_race_parts)

target_link_libraries(yelk_race PRIVATE yelk_race_parts)
target_compile_definitions(yelk_race PRIVATE YELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# The test area of the reference replays and the benchmarks are defined after
# the tools; link them to the parts once the folder is done. The runner and
# the tests race the sample set, which the build writes into data/: both wait
# for it.
function(yelk_race_link_reference_tests)
  if(TARGET sample_data)
    add_dependencies(yelk_race sample_data)
  endif()
  if(TARGET tests_reference)
    target_link_libraries(tests_reference PRIVATE yelk_race_parts)
    # The command-line tests run the tool itself.
    add_dependencies(tests_reference yelk_race)
    if(TARGET sample_data)
      add_dependencies(tests_reference sample_data)
    endif()
  endif()
  # The world-step benchmark times the hash on the reference races.
  if(TARGET bench_world_step)
    target_link_libraries(bench_world_step PRIVATE yelk_race_parts)
  endif()
endfunction()
cmake_language(DEFER CALL yelk_race_link_reference_tests)
