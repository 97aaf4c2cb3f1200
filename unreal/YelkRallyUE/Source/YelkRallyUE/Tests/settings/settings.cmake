# The game's settings tests. The area name "settings" already belongs to the
# core's race-mode settings tests (cpp/tests/settings), so these sources sit
# one folder down and build as tests_game_settings, labelled game_settings.
yelk_test_area(game_settings ${CMAKE_CURRENT_LIST_DIR}/cases LIBS YelkRallyUE)
