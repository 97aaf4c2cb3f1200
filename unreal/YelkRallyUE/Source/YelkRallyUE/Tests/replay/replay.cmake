# The ghost race tests drive the repository's sample set and generated data
# with the committed input scripts, read by the race runner's reader.
if(TARGET game_tests_replay)
  target_link_libraries(game_tests_replay PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_replay ${data})
    endif()
  endforeach()
endif()
