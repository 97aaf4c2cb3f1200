# A new player's first race: yelk_game from an empty project folder (no
# settings, no language chosen), headless, its keys pushed as a person
# presses them: Enter on the language page, Enter on "Let's Drive!", then the
# throttle. The fresh settings store's track TEST and car YKR1 must race:
# the automation log names that start and the car's speed at each shot, and
# the two shots show the car (its red body) in the middle over the road's
# grey, in two different places of the lap.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameFreshStart.cmake
#
# Headless, the run needs YelkShots= and YelkQuit= for its pictures and its
# end, and YelkScreen=firstrun for them to leave the menu running: it opens
# the language page that an empty store opens anyway. The shot and quit
# times are the race's, counted from its start.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
execute_process(
  COMMAND ${GAME} -nullrhi YelkScreen=firstrun YelkHoldKeys=Enter@2-2.1,Enter@3.5-3.6,Up@4-30 YelkShots=6,8 YelkQuit=9
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()
if(EXISTS ${WORK_DIR}/Saved/Config/YelkSettings.ini)
  file(READ ${WORK_DIR}/Saved/Config/YelkSettings.ini settings)
  if(settings MATCHES "track=|car=")
    message(FATAL_ERROR "the walk chose a track or car itself:\n${settings}")
  endif()
endif()
file(READ ${WORK_DIR}/Saved/yelk_auto.txt log)
if(NOT log MATCHES "start: trať TEST, auto YKR1 \\(start jádra z \\.TRK, automat\\), model auta načten")
  message(FATAL_ERROR "the race of the fresh store is not TEST in YKR1:\n${log}")
endif()

foreach(shot 6 8)
  if(NOT log MATCHES "snímek yelk_${shot}\\.png v čase [0-9.]+ s[^\n]*\r?\n  kola pod silnicí \\[cm\\]:[^\n]*, ([0-9]+) km/h")
    message(FATAL_ERROR "no shot ${shot} with the car's speed:\n${log}")
  endif()
  set(speed_${shot} ${CMAKE_MATCH_1})
  if(speed_${shot} LESS 30)
    message(FATAL_ERROR "the car is not under way at ${shot} s (${speed_${shot}} km/h):\n${log}")
  endif()
  set(file ${WORK_DIR}/Saved/Screenshots/yelk_${shot}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no picture ${file}\n${output}")
  endif()
  # YKR1's first paint is red (C8102E, darker in the shade of its tail):
  # the body must lie round the middle.
  execute_process(COMMAND ${PROBE} ${file} 760 600 1160 900 900A20 30 RESULT_VARIABLE probe_status OUTPUT_VARIABLE body)
  if(NOT probe_status EQUAL 0 OR NOT body MATCHES "colour ([0-9]+) ([0-9-]+) ([0-9-]+)")
    message(FATAL_ERROR "cannot read ${file}: ${body}")
  endif()
  if(CMAKE_MATCH_1 LESS 500 OR CMAKE_MATCH_2 LESS 800 OR CMAKE_MATCH_3 GREATER 1120)
    message(FATAL_ERROR "${file}: the car is not in the middle: ${body}")
  endif()
  # The road's grey fills most of the picture's lowest quarter.
  execute_process(COMMAND ${PROBE} ${file} 0 810 1920 1080 474747 12 OUTPUT_VARIABLE road)
  if(NOT road MATCHES "colour ([0-9]+)" OR CMAKE_MATCH_1 LESS 200000)
    message(FATAL_ERROR "${file}: the car is not on the road: ${road}")
  endif()
  file(SHA256 ${file} hash_${shot})
  message(STATUS "${file}: ${speed_${shot}} km/h, body ${body}, road ${road}")
endforeach()
if(hash_6 STREQUAL hash_8 OR NOT speed_8 GREATER speed_6)
  message(FATAL_ERROR "the car did not move on between the shots (${speed_6}, then ${speed_8} km/h)")
endif()
