# The flow tests start levels of the repository's sample set and generated data.
if(TARGET game_tests_flow)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_flow ${data})
    endif()
  endforeach()
endif()
