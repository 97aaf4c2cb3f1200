# Runs yelk_game on OKRUH towing a trailer (YelkTrailer=800) and once
# plainly, and checks what the tow shows and writes:
#   - behind the car (below it in the chase view) the trailer's grey body
#     and its cargo heap, which the plain run's road does not have, with the
#     car's red paint still above them;
#   - the debug report (YelkDebugCopy=) in yelk_debug.txt with the load in
#     its options and in "trailerKg";
#   - the automation log's core options with the load in them.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameTrailer.cmake

# Inside the rectangle behind the car: how many pixels are within the
# tolerance of a colour.
function(count_colour shot colour tolerance out)
  execute_process(COMMAND ${PROBE} ${shot} 800 780 1120 1010 ${colour} ${tolerance}
    OUTPUT_VARIABLE probe RESULT_VARIABLE probed)
  if(NOT probed EQUAL 0)
    message(FATAL_ERROR "yelk_picture_probe could not read ${shot}")
  endif()
  string(REGEX MATCH "colour ([0-9]+)" found "${probe}")
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/YelkRaceShot.cmake)

function(run_game name)
  # On OKRUH, on the autopilot, with the interface in the picture.
  yelk_race_shot(${name} YelkTrack=OKRUH YelkDrive -YelkShotUI ${ARGN})
  count_colour(${shot} 6e7072 24 body)
  count_colour(${shot} c8b490 24 cargo)
  execute_process(COMMAND ${PROBE} ${shot} 860 660 1060 800 7a1818 30 OUTPUT_VARIABLE probe)
  string(REGEX MATCH "colour ([0-9]+)" found "${probe}")
  set(${name}_car ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${name}_body ${body} PARENT_SCOPE)
  set(${name}_cargo ${cargo} PARENT_SCOPE)
  set(${name}_dir ${dir} PARENT_SCOPE)
endfunction()

run_game(tow YelkTrailer=800 YelkDebugCopy=1)
run_game(plain)
message(STATUS "behind the car: ${tow_body} trailer and ${tow_cargo} cargo pixels towing, ${plain_body} and ${plain_cargo} without; car paint ${tow_car} and ${plain_car}")
if(tow_body LESS 15000 OR tow_cargo LESS 3000 OR NOT plain_body LESS 500 OR NOT plain_cargo LESS 500)
  message(FATAL_ERROR "the trailer is not behind the car (${tow_body} body and ${tow_cargo} cargo pixels; ${plain_body} and ${plain_cargo} in the plain run)")
endif()
if(tow_car LESS 2000 OR plain_car LESS 2000)
  message(FATAL_ERROR "the car is not where the check looks for it (${tow_car} paint pixels towing, ${plain_car} without)")
endif()

set(report_file ${tow_dir}/Saved/yelk_debug.txt)
if(NOT EXISTS ${report_file})
  message(FATAL_ERROR "YelkDebugCopy= wrote no ${report_file}")
endif()
file(READ ${report_file} report)
foreach(expected "\"options\":\"{[^}]*trl[^}]*:800}" "\"trailerKg\":800,")
  if(NOT report MATCHES "${expected}")
    message(FATAL_ERROR "the debug report does not match ${expected}:\n${report}")
  endif()
endforeach()

file(READ ${tow_dir}/Saved/yelk_auto.txt log)
if(NOT log MATCHES "\nvolby jádra: {[^\n]*\"trl\":800[^\n]*}")
  message(FATAL_ERROR "the race did not start with the trailer load:\n${log}")
endif()
message(STATUS "trailer run: the trailer behind the car, its load in the report and the race's options")
