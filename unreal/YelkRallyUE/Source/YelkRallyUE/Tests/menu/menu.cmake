# The menu tests read the tracks, cars and start snapshots of the repository's sample set and generated data.
if(TARGET game_tests_menu)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_menu ${data})
    endif()
  endforeach()
endif()
