# The game in the stand-in's window under SDL's dummy drivers: the tests push
# events into SDL's own queue, and start levels of the generated data.
if(TARGET game_tests_window)
  find_package(SDL2 REQUIRED)
  target_link_libraries(game_tests_window PRIVATE SDL2::SDL2)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_window ${data})
    endif()
  endforeach()
endif()
