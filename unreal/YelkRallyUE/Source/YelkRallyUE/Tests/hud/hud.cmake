# The HUD's race tests boot the race level on the repository's sample set and
# generated data, with the headless game's HUD textures, and drive the
# committed input scripts (read with the race runner's reader).
if(TARGET game_tests_hud)
  target_link_libraries(game_tests_hud PRIVATE yelk_race_parts)
  target_include_directories(game_tests_hud PRIVATE ${PROJECT_SOURCE_DIR}/unreal/YelkGame)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_hud ${data})
    endif()
  endforeach()
endif()
