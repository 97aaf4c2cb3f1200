# The HUD's race tests boot the race level on the repository's sample set and
# generated data.
if(TARGET game_tests_hud)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_hud ${data})
    endif()
  endforeach()
endif()
