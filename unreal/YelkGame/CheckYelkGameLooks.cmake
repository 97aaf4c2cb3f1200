# Runs yelk_game on VELKA at noon, at dusk, at night, in rain and in snow,
# the autopilot driving, and checks that each run ends well and writes its
# screenshot. What the pictures show is checked by the render tests, which
# play the same race level with the same switches.
#   cmake -DGAME=<yelk_game> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameLooks.cmake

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
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(ENV{YELK_REPO} ${SOURCE_DIR})
  set(ENV{YELK_PROJECT_DIR} ${dir})
  execute_process(
    COMMAND ${GAME} YelkTrack=VELKA YelkDrive ${switches} YelkShots=1 YelkQuit=1.5
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "yelk_game (${name}) ended with ${status}\n${output}\n${errors}")
  endif()
  string(REGEX MATCH "screenshot: ([^\n]*\\.png)" found "${output}")
  if(found STREQUAL "" OR NOT EXISTS "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "yelk_game (${name}) wrote no screenshot:\n${output}\n${errors}")
  endif()
  file(SIZE "${CMAKE_MATCH_1}" size)
  if(size LESS 1000)
    message(FATAL_ERROR "yelk_game (${name}): the screenshot ${CMAKE_MATCH_1} holds only ${size} bytes")
  endif()
  message(STATUS "${name}: ${CMAKE_MATCH_1} (${size} bytes)")
endforeach()
