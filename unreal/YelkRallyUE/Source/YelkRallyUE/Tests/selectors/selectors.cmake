# The selector tests read the tracks, cars and start snapshots of the repository's sample set and generated data.
if(TARGET game_tests_selectors)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_selectors ${data})
    endif()
  endforeach()
endif()
