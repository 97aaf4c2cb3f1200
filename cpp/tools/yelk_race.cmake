# The race runner: yelk_race.cpp with its parts under race/.
#
#   yelk_race_start  starting a race from the data root (a core start from the
#                    track file and the cars, a snapshot start), the race
#                    settings, the reference file and the start and run of a
#                    reference replay: the one implementation that the runner
#                    and the game's simulation bridge (YelkCore) both link
#   yelk_race_parts  the rest of the runner (command line, input scripts,
#                    reports, the reference check), so that the
#                    reference-replay tests use the same parts as the tool
set(YELK_RACE_START_SOURCES
  data_files.cpp message_text.cpp race_drive.cpp race_files.cpp race_settings.cpp race_start.cpp
  reference_file.cpp reference_start.cpp settings_changes.cpp)
list(TRANSFORM YELK_RACE_START_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/race/)
add_library(yelk_race_start STATIC ${YELK_RACE_START_SOURCES})
target_include_directories(yelk_race_start PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(yelk_race_start PUBLIC rivlox)
yelk_warnings(yelk_race_start)
yelk_deterministic(yelk_race_start)

file(GLOB YELK_RACE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/race/*.cpp)
list(REMOVE_ITEM YELK_RACE_SOURCES ${YELK_RACE_START_SOURCES})
add_library(yelk_race_parts STATIC ${YELK_RACE_SOURCES})
target_link_libraries(yelk_race_parts PUBLIC yelk_race_start)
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
