# The car tests race on the repository's sample set and build their cars
# from the generated data.
if(TARGET game_tests_car)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_car ${data})
    endif()
  endforeach()
endif()
