# Shared by the run checks that race for 1.5 s and read the picture taken
# at 1 s:
#   yelk_race_shot(<name> <args...>) runs ${GAME} with the args and
#   YelkShots=1 YelkQuit=1.5 in a fresh project folder ${WORK_DIR}/<name> on
#   the data root ${SOURCE_DIR}, fails the check when the game does not quit
#   with status 0 or writes no screenshot, and sets shot (the picture's
#   path) and dir (the folder) in the caller's scope.
function(yelk_race_shot name)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(ENV{YELK_REPO} ${SOURCE_DIR})
  set(ENV{YELK_PROJECT_DIR} ${dir})
  execute_process(
    COMMAND ${GAME} ${ARGN} YelkShots=1 YelkQuit=1.5
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "yelk_game (${name}) ended with ${status}\n${output}\n${errors}")
  endif()
  string(REGEX MATCH "screenshot: ([^\n]*\\.png)" found "${output}")
  if(found STREQUAL "" OR NOT EXISTS "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "yelk_game (${name}) wrote no screenshot:\n${output}\n${errors}")
  endif()
  set(shot ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(dir ${dir} PARENT_SCOPE)
endfunction()
