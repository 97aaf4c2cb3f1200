# The pawn tests race on the repository's sample set and generated data, and
# read the committed input scripts with the race runner's reader.
if(TARGET game_tests_pawn)
  target_link_libraries(game_tests_pawn PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_pawn ${data})
    endif()
  endforeach()
endif()
