# The pawn tests race on the repository's sample set and generated data.
if(TARGET game_tests_pawn)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_pawn ${data})
    endif()
  endforeach()
endif()
