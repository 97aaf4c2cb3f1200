# Runs yelk_game on OKRUH with the debug panel open over the physics view
# (YelkPhysView=2), a gravity override and a paint; with the view's lines
# over the scene (YelkPhysView=1); and plainly; and checks what they show
# and write:
#   - the panel inside its rectangle (in the top-right corner, 36 in from
#     the right edge and 56 down, 640 wide), clear of the radar and the
#     version label at the top left: its dark
#     background over most of it, which the plain run (sky, radar and
#     scenery) does not have, and its text on it;
#   - the view's yellow road outlines in the lower part of the picture
#     (the road ahead), which the plain run does not have;
#   - the debug report (YelkDebugCopy=) in yelk_debug.txt, whose options and
#     debug members carry the gravity, the view mode and the paint, whose
#     chassis weighs the car's 1580 kg under the Moon's gravity (2560 N), with
#     the server password masked;
#   - the automation log's core options with the gravity in them.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkDebug.cmake

include(${CMAKE_CURRENT_LIST_DIR}/YelkRaceShot.cmake)

function(run_game name)
  # On OKRUH, on the autopilot, with the interface in the picture.
  yelk_race_shot(${name} YelkTrack=OKRUH YelkDrive -YelkShotUI ${ARGN})
  execute_process(COMMAND ${PROBE} ${shot} 1244 56 1884 600 1e1e1e 12 OUTPUT_VARIABLE probe RESULT_VARIABLE probed)
  if(NOT probed EQUAL 0)
    message(FATAL_ERROR "yelk_picture_probe could not read ${shot}")
  endif()
  string(REGEX MATCH "text ([0-9]+)" found "${probe}")
  set(${name}_text ${CMAKE_MATCH_1} PARENT_SCOPE)
  string(REGEX MATCH "colour ([0-9]+)" found "${probe}")
  set(${name}_dark ${CMAKE_MATCH_1} PARENT_SCOPE)
  execute_process(COMMAND ${PROBE} ${shot} 0 500 1920 1080 OUTPUT_VARIABLE probe)
  string(REGEX MATCH "yellow_inside ([0-9]+)" found "${probe}")
  set(${name}_yellow ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${name}_dir ${dir} PARENT_SCOPE)
endfunction()

run_game(panel -YelkDebugPanel YelkPhysView=2 YelkGravity=1.62 YelkCarPaint=2 YelkDebugCopy=1 YelkNetPassword=hunter2)
run_game(wire YelkPhysView=1)
run_game(plain)
message(STATUS "yellow outline pixels on the road: ${wire_yellow} with the lines, ${plain_yellow} without")
if(wire_yellow LESS 300 OR NOT plain_yellow LESS 50)
  message(FATAL_ERROR "the physics view's road outlines are not on the screen (${wire_yellow} yellow pixels, ${plain_yellow} without the view)")
endif()
message(STATUS "panel background pixels in the panel's rectangle: ${panel_dark} with the panel, ${plain_dark} without; text pixels ${panel_text}")
if(panel_dark LESS 200000 OR NOT plain_dark LESS 20000 OR panel_text LESS 3000)
  message(FATAL_ERROR "the debug panel is not on the screen (${panel_dark} background and ${panel_text} text pixels, ${plain_dark} background pixels without the panel)")
endif()

set(report_file ${panel_dir}/Saved/yelk_debug.txt)
if(NOT EXISTS ${report_file})
  message(FATAL_ERROR "YelkDebugCopy= wrote no ${report_file}")
endif()
file(READ ${report_file} report)
foreach(expected
    "^YELK UE DEBUG {\"time\":"
    "\"options\":\"{[^}]*grav[^}]*:1.62}"
    "\"weightN\":2560,"
    "\"debug\":{\"physView\":2,\"cg\":false,\"gravity\":1.62,"
    "\"paint\":2,"
    "YelkNetPassword=\\*\\*\\* ")
  if(NOT report MATCHES "${expected}")
    message(FATAL_ERROR "the debug report does not match ${expected}:\n${report}")
  endif()
endforeach()
if(report MATCHES "hunter2")
  message(FATAL_ERROR "the debug report shows the server password:\n${report}")
endif()

file(READ ${panel_dir}/Saved/yelk_auto.txt log)
if(NOT log MATCHES "\"grav\":1.62")
  message(FATAL_ERROR "the race did not start with the gravity override:\n${log}")
endif()
message(STATUS "debug run: panel shown, report written, gravity in the race's options")
