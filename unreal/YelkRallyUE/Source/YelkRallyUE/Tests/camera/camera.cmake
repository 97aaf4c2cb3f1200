# The camera tests race on the repository's sample set with cars built from
# the generated data, and read the committed input scripts with the race
# runner's reader; their fixtures are the car area's.
if(TARGET game_tests_camera)
  target_link_libraries(game_tests_camera PRIVATE yelk_race_parts)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_camera ${data})
    endif()
  endforeach()
endif()
