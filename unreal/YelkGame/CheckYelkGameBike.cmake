# Rides the sample motorbike OREL on SKOK with the autopilot and checks its
# screenshots by properties: the bike and its rider near the middle of each
# picture, upright on the run-up (1.2 s), leaning left at the end of the
# autopilot's first left press (1.7 s) and right at the end of its first
# right press (3.7 s), seen as the silhouette's tilt from the upright one;
# and under the bike the road (its asphalt grey over most of the band below
# the bike) and the scenery's green round it, where a track without its
# drawn road would leave a bare plane.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameBike.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
execute_process(COMMAND ${GAME} YelkTrack=SKOK YelkCar=OREL YelkDrive YelkAmbient=0 YelkShots=1.2,1.7,3.7 YelkQuit=4
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()
file(READ ${WORK_DIR}/Saved/yelk_auto.txt log)
if(NOT log MATCHES "start: trať SKOK, auto OREL \\(start jádra z \\.TRK, automat\\), model auta načten")
  message(FATAL_ERROR "the bike was not built:\n${log}")
endif()

# Each picture: its bike pixels, their middle and their tilt.
foreach(shot 1 2 4)
  set(file ${WORK_DIR}/Saved/Screenshots/yelk_${shot}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no picture ${file}\n${log}")
  endif()
  execute_process(COMMAND ${PROBE} ${file} bike RESULT_VARIABLE probe_status OUTPUT_VARIABLE probe)
  if(NOT probe_status EQUAL 0 OR NOT probe MATCHES "bike ([0-9]+) ([0-9]+) ([0-9]+) (-?[0-9]+)")
    message(FATAL_ERROR "cannot read ${file}: ${probe}")
  endif()
  set(count ${CMAKE_MATCH_1})
  set(x ${CMAKE_MATCH_2})
  set(y ${CMAKE_MATCH_3})
  set(tilt_${shot} ${CMAKE_MATCH_4})
  if(count LESS 800)
    message(FATAL_ERROR "${file} shows too little of the bike: ${probe}")
  endif()
  if(x LESS 400 OR x GREATER 600 OR y LESS 500 OR y GREATER 850)
    message(FATAL_ERROR "${file}: the bike is not near the middle: ${probe}")
  endif()
  message(STATUS "${file}: ${probe}")
endforeach()
# The road under the bike and the scenery beside it, on the run-up.
execute_process(COMMAND ${PROBE} ${WORK_DIR}/Saved/Screenshots/yelk_1.png 660 820 1260 1080 404040 20 OUTPUT_VARIABLE probe)
if(NOT probe MATCHES "colour ([0-9]+) " OR NOT probe MATCHES "green_outside ([0-9]+)")
  message(FATAL_ERROR "cannot read the run-up picture: ${probe}")
endif()
string(REGEX MATCH "colour ([0-9]+) " found "${probe}")
set(road ${CMAKE_MATCH_1})
string(REGEX MATCH "green_outside ([0-9]+)" found "${probe}")
set(scenery ${CMAKE_MATCH_1})
message(STATUS "under the bike: ${road} road pixels of 156000, ${scenery} scenery pixels round it")
if(road LESS 80000 OR scenery LESS 20000)
  message(FATAL_ERROR "the bike does not ride on the track's road among its scenery (${road} road pixels under it, ${scenery} green pixels)")
endif()

# Tenths of a degree from the upright picture: a lean of about 0.3 to 0.4
# rad, partly followed by the camera, is still some 7 degrees on the picture.
math(EXPR left "${tilt_2} - ${tilt_1}")
math(EXPR right "${tilt_4} - ${tilt_1}")
if(NOT left LESS -50 OR NOT right GREATER 50)
  message(FATAL_ERROR "the lean is not seen: tilt upright ${tilt_1}, left ${tilt_2}, right ${tilt_4} (tenths of a degree)")
endif()
message(STATUS "tilt from upright: left ${left}, right ${right} (tenths of a degree)")
