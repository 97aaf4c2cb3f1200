# Runs yelk_game's screen tours in fresh project folders and checks their
# exit, their automation logs and, by properties, their pictures: each page's
# text inside the page's panel, the level visible around it.
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkFlow.cmake
#
# The tours start from an empty Saved/: the fresh settings store's track
# TEST and car YKR1 are raced. A third tour runs on a damaged data root, in
# which that pair cannot start: it must end as a failure.

# run_tour(<name> <data root> <exit status> <arguments>...)
function(run_tour name repo expected)
  set(dir ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(ENV{YELK_REPO} ${repo})
  set(ENV{YELK_PROJECT_DIR} ${dir})
  execute_process(COMMAND ${GAME} ${ARGN} WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
  if(NOT status STREQUAL "${expected}")
    message(FATAL_ERROR "yelk_game ${ARGN} ended with ${status}, not ${expected}\n${output}\n${errors}")
  endif()
  file(READ ${dir}/Saved/yelk_auto.txt log)
  set(${name}_log "${log}" PARENT_SCOPE)
  set(${name}_errors "${errors}" PARENT_SCOPE)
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
run_tour(flow ${SOURCE_DIR} 0 YelkScreen=flow)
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
run_tour(options ${SOURCE_DIR} 0 YelkScreen=options:2 YelkShots=1.4,3 YelkQuit=5)
foreach(line "obrazovka -YelkScreen=options:2" "snímek yelk_options_1\\.png v čase 1\\.4 s" "snímek yelk_options_3\\.png v čase 3\\.0 s"
    "konec v čase 5\\.0 s")
  if(NOT options_log MATCHES "${line}")
    message(FATAL_ERROR "the options run's log lacks ${line}:\n${options_log}")
  endif()
endforeach()
check_picture(${WORK_DIR}/options/Saved/Screenshots/yelk_options_1.png 660 300 1260 780 0)
check_picture(${WORK_DIR}/options/Saved/Screenshots/yelk_options_3.png 660 300 1260 780 0)
# The damaged data root: the repository's files linked, without YKR1's car
# resource and its start snapshot on TEST, so the tour's race cannot start.
set(damaged ${WORK_DIR}/damaged_repo)
file(REMOVE_RECURSE ${damaged})
file(MAKE_DIRECTORY ${damaged}/cpp/include/rivlox ${damaged}/data/cars ${damaged}/data/start ${damaged}/unreal/YelkRallyUE/Generated)
file(WRITE ${damaged}/cpp/include/rivlox/session.hpp "// marker of a data root\n")
foreach(item data/opp data/tracks data/replays data/credits data/objprops.json lang web)
  if(EXISTS ${SOURCE_DIR}/${item})
    file(CREATE_LINK ${SOURCE_DIR}/${item} ${damaged}/${item} SYMBOLIC)
  endif()
endforeach()
file(CREATE_LINK ${SOURCE_DIR}/unreal/YelkRallyUE/Generated/YelkData ${damaged}/unreal/YelkRallyUE/Generated/YelkData SYMBOLIC)
file(GLOB kept ${SOURCE_DIR}/data/cars/* ${SOURCE_DIR}/data/start/*)
foreach(file IN LISTS kept)
  get_filename_component(leaf ${file} NAME)
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  if(NOT leaf MATCHES "^(CARYKR1\\.RES|TEST_YKR1\\..*)$")
    file(CREATE_LINK ${file} ${damaged}/data/${folder}/${leaf} SYMBOLIC)
  endif()
endforeach()
run_tour(broken ${damaged} 2 YelkScreen=flow)
set(refusal "trať TEST s autem YKR1 nelze odstartovat \\(v datech chybí data/cars/CARYKR1\\.RES\\)")
if(NOT broken_log MATCHES "tok: ${refusal}, tok zůstává v menu\r?\n" OR NOT broken_log MATCHES "tok: konec – CHYBA, závod neodstartoval: ${refusal}\r?\n$")
  message(FATAL_ERROR "the broken tour's log does not give the refusal and end with it:\n${broken_log}")
endif()
if(NOT broken_errors MATCHES "Error: tok: konec – CHYBA, závod neodstartoval: ${refusal}")
  message(FATAL_ERROR "the broken tour says nothing on standard error:\n${broken_errors}")
endif()
if(broken_log MATCHES "konec – OK")
  message(FATAL_ERROR "the broken tour reports success:\n${broken_log}")
endif()
message(STATUS "the tours ran:\n${flow_log}\n${options_log}\n${broken_log}")
