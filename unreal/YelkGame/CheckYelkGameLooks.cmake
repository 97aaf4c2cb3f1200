# Runs yelk_game on VELKA at noon, at dusk, at night, in rain and in snow,
# the autopilot driving, and checks that each run ends well and writes its
# screenshot. What the pictures show is checked by the render tests, which
# play the same race level with the same switches.
#   cmake -DGAME=<yelk_game> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameLooks.cmake

include(${CMAKE_CURRENT_LIST_DIR}/YelkRaceShot.cmake)

set(looks
  "noon|YelkTime=noon"
  "dusk|YelkTime=sunset"
  "night|YelkTime=night"
  "rain|YelkTime=noon,YelkRain=100"
  "snow|YelkTime=noon,YelkSnow=100")
foreach(look ${looks})
  string(REPLACE "|" ";" parts "${look}")
  string(REPLACE "," ";" parts "${parts}")
  list(GET parts 0 name)
  list(SUBLIST parts 1 -1 switches)
  yelk_race_shot(${name} YelkTrack=VELKA YelkDrive ${switches})
  file(SIZE "${shot}" size)
  if(size LESS 1000)
    message(FATAL_ERROR "yelk_game (${name}): the screenshot ${shot} holds only ${size} bytes")
  endif()
  message(STATUS "${name}: ${shot} (${size} bytes)")
endforeach()
