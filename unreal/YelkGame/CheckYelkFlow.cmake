# Runs yelk_game's two screen tours in fresh project folders and checks their
# exit, their automation logs and, by properties, their pictures: each page's
# text inside the page's panel, the level visible around it.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkFlow.cmake
#
# The player has chosen the car ZUBR and a language before (their settings
# files): the sample set's tracks are raced with the car of their start
# snapshots, and the game's default car has no resource in it.

function(run_tour name)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir}/Saved/Config)
  file(WRITE ${dir}/Saved/Config/YelkSettings.ini "[Yelk]\r\ncar=ZUBR\r\n")
  file(WRITE ${dir}/Saved/Config/YelkLang.ini "Language=en\r\n")
  set(ENV{YELK_REPO} ${SOURCE_DIR})
  set(ENV{YELK_PROJECT_DIR} ${dir})
  execute_process(COMMAND ${GAME} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "yelk_game ${ARGN} ended with ${status}\n${output}\n${errors}")
  endif()
  file(READ ${dir}/Saved/yelk_auto.txt log)
  set(${name}_log "${log}" PARENT_SCOPE)
endfunction()

# A picture shows its page: text pixels inside the panel's rectangle, and
# (when asked) the green of the level around it.
function(check_picture file left top right bottom min_green)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no picture ${file}")
  endif()
  execute_process(COMMAND ${PROBE} ${file} ${left} ${top} ${right} ${bottom} RESULT_VARIABLE status OUTPUT_VARIABLE probe)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}")
  endif()
  string(REGEX MATCH "size ([0-9]+) ([0-9]+)" _ "${probe}")
  if(NOT CMAKE_MATCH_1 EQUAL 1920 OR NOT CMAKE_MATCH_2 EQUAL 1080)
    message(FATAL_ERROR "${file}: ${probe}")
  endif()
  string(REGEX MATCH "text ([0-9]+)" _ "${probe}")
  if(CMAKE_MATCH_1 LESS 400)
    message(FATAL_ERROR "${file} shows no page text in its panel: ${probe}")
  endif()
  string(REGEX MATCH "green_outside ([0-9]+)" _ "${probe}")
  if(CMAKE_MATCH_1 LESS ${min_green})
    message(FATAL_ERROR "${file} shows too little of the level around its page: ${probe}")
  endif()
  message(STATUS "${file}: ${probe}")
endfunction()

# The tour: menu, race with pause and race-end pages, options, quit.
run_tour(flow YelkScreen=flow)
if(NOT flow_log MATCHES "tok: konec – OK\r?\n$")
  message(FATAL_ERROR "the tour's log does not end with its OK:\n${flow_log}")
endif()
foreach(line "obrazovka -YelkScreen=flow" "tok: 1_menu \\(krok 0, čas 4\\.0 s, menu\\)" "tok: 2_pause \\(krok 1, čas 6\\.0 s, závod\\)"
    "tok: 3_end \\(krok 1, čas 12\\.0 s, závod\\)" "tok: 4_options \\(krok 2, čas 6\\.0 s, menu\\)")
  if(NOT flow_log MATCHES "${line}")
    message(FATAL_ERROR "the tour's log lacks ${line}:\n${flow_log}")
  endif()
endforeach()
set(shots ${WORK_DIR}/flow/Saved/Screenshots)
# The main page stands at the bottom, the others in the middle; the race's
# grass must show around the pause page.
check_picture(${shots}/yelk_flow_1_menu.png 560 700 1360 1080 0)
check_picture(${shots}/yelk_flow_2_pause.png 660 300 1260 780 100000)
check_picture(${shots}/yelk_flow_3_end.png 660 300 1260 780 100000)
# The options panel is 900 wide.
check_picture(${shots}/yelk_flow_4_options.png 510 210 1410 870 0)

# One page with shots by time and a quit.
run_tour(options YelkScreen=options:2 YelkShots=1.4,3 YelkQuit=5)
foreach(line "obrazovka -YelkScreen=options:2" "snímek yelk_options_1\\.png v čase 1\\.4 s" "snímek yelk_options_3\\.png v čase 3\\.0 s"
    "konec v čase 5\\.0 s")
  if(NOT options_log MATCHES "${line}")
    message(FATAL_ERROR "the options run's log lacks ${line}:\n${options_log}")
  endif()
endforeach()
check_picture(${WORK_DIR}/options/Saved/Screenshots/yelk_options_1.png 660 300 1260 780 0)
check_picture(${WORK_DIR}/options/Saved/Screenshots/yelk_options_3.png 660 300 1260 780 0)
message(STATUS "the tours ran:\n${flow_log}\n${options_log}")
