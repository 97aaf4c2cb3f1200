# Plays the committed SMYCKA lap in yelk_game on the stunt track and checks
# two screenshots taken while the car climbs into the loop by properties: the
# red car near the middle of the picture's width, and above it, in the band
# round it, mostly the road's grey of the ring rising over it (more of it the
# higher the car has climbed).
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameLoop.cmake

set(name YKREF_SMYCKA_ZUBR_TM)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
execute_process(
  COMMAND ${GAME} YelkTrack=SMYCKA YelkReplayFile=${name} YelkAmbient=0 YelkShots=42.3,43 YelkQuit=43.5
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()
file(READ ${WORK_DIR}/Saved/yelk_auto.txt log)
if(NOT log MATCHES "start: trať SMYCKA, auto ZUBR" OR
   NOT log MATCHES "replay: soubor [^\n]*/data/replays/${name}\\.RPL \\(start jádra z \\.RPL, 3421 snímků\\)")
  message(FATAL_ERROR "the lap was not played on SMYCKA:\n${log}")
endif()

# The loop's tile is entered in frame 827 and its top reached in 886 (the
# lap script's notes); both shots lie between.
foreach(shot 42 43)
  if(NOT log MATCHES "snímek yelk_${shot}\\.png v čase [0-9.]+ s \\(replay ([0-9]+) / 3421\\)")
    message(FATAL_ERROR "no shot yelk_${shot}.png:\n${log}")
  endif()
  if(CMAKE_MATCH_1 LESS 828 OR CMAKE_MATCH_1 GREATER 885)
    message(FATAL_ERROR "yelk_${shot}.png is not in the loop (frame ${CMAKE_MATCH_1})")
  endif()
  set(file ${WORK_DIR}/Saved/Screenshots/yelk_${shot}.png)
  execute_process(COMMAND ${PROBE} ${file} loop RESULT_VARIABLE probe_status OUTPUT_VARIABLE probe)
  if(NOT probe_status EQUAL 0 OR NOT probe MATCHES "car ([0-9]+) ([0-9]+) ([0-9]+)\nroad_above ([0-9]+)")
    message(FATAL_ERROR "cannot read ${file}: ${probe}")
  endif()
  set(count ${CMAKE_MATCH_1})
  set(x ${CMAKE_MATCH_2})
  set(road_${shot} ${CMAKE_MATCH_4})
  if(count LESS 2000)
    message(FATAL_ERROR "${file} shows too little of the car: ${probe}")
  endif()
  if(x LESS 450 OR x GREATER 550)
    message(FATAL_ERROR "${file}: the car is not near the middle: ${probe}")
  endif()
  message(STATUS "${file}: ${probe}")
endforeach()
# Entering the ring, its road fills more than half of the band above the
# car; climbing it, nearly all.
if(road_42 LESS 500 OR road_43 LESS 850)
  message(FATAL_ERROR "the loop's road is not seen above the car: ${road_42} and ${road_43} in a thousand")
endif()
