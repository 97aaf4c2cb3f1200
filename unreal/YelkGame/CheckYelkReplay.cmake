# Plays a committed reference replay in yelk_game with the replay automation:
# the demo's pause, steps and seeks back and forth and its speed change,
# timed camera changes and screenshots with the interface, then to the end.
# Checks the automation log line by line: every frame number and state hash
# the demo writes must be the reference's hash of that frame (seeking is
# deterministic), and the end-hash check must pass after the seeks. The
# screenshots must show the replay bar (checked by yelk_picture_probe).
# A second run opens the replay list from the menu (YelkScreen=replays)
# over saved replays: a playable copy, one without its .RPX (greyed) and a
# damaged file (left out).
#   cmake -DGAME=<yelk_game> -DPROBE=<yelk_picture_probe> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkReplay.cmake

set(name YKREF_OKRUH_ZUBR)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
execute_process(
  COMMAND ${GAME} YelkReplayFile=${name} YelkReplayDemo YelkCamAt=2:3,4.5:1,8:5 YelkShots=3,7 YelkShotUI YelkQuit=60
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()
set(log_path ${WORK_DIR}/Saved/yelk_auto.txt)
if(NOT EXISTS ${log_path})
  message(FATAL_ERROR "no automation log at ${log_path}\n${output}\n${errors}")
endif()
file(READ ${log_path} log)

# The lines of the run, in the order they must come.
set(frame "snímek ([0-9]+) / 1077, otisk ([0-9a-f]+)")
set(expected
  "\nreplay: soubor [^\n]*/data/replays/${name}\\.RPL \\(start jádra z \\.RPL, 1077 snímků\\)\n"
  "\nreplay demo: start – ${frame}, rychlost 1×, hraje\n"
  "\nreplay demo: pauza – ${frame}, rychlost 1×, pauza\n"
  "\nkamera v čase 2\\.0 s: 3\n"
  "\nreplay demo: krok zpět ×5 – ${frame}, rychlost 1×, pauza\n"
  "\nsnímek yelk_3\\.png v čase 3\\.0 s \\(replay [0-9]+ / 1077\\)\n"
  "\nreplay demo: skok vpřed – snímek 718 / 1077, otisk ([0-9a-f]+), rychlost 1×, pauza\n"
  "\nreplay demo: skok zpět před klíčové snímky \\(od začátku\\) – snímek 10 / 1077, otisk ([0-9a-f]+), rychlost 1×, pauza\n"
  "\nkamera v čase 4\\.5 s: 1\n"
  "\nreplay demo: 2× přehrávání – ${frame}, rychlost 2×, hraje\n"
  "\nsnímek yelk_7\\.png v čase 7\\.0 s \\(replay [0-9]+ / 1077\\)\n"
  "\nkamera v čase 8\\.0 s: 5\n"
  "\nreplay ${name}: konec – SHODA s webem\n"
  "\nkonec v čase 60\\.0 s \\(replay 1077 / 1077\\)\n$")

# The reference's hash after frame n is element n - 1 of its "hash" array.
file(READ ${SOURCE_DIR}/data/replays/${name}.ref.json reference)
function(check_hash line frame_number hex)
  math(EXPR index "${frame_number} - 1")
  string(JSON stored GET "${reference}" hash ${index})
  math(EXPR low "${stored} & 0xffffffff" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR shown "0x${hex}" OUTPUT_FORMAT HEXADECIMAL)
  if(NOT low EQUAL shown)
    message(FATAL_ERROR "frame ${frame_number}: the replay shows ${hex}, the reference ${low}:\n${line}")
  endif()
endfunction()

set(rest "${log}")
set(checked 0)
foreach(pattern ${expected})
  string(REGEX MATCH "${pattern}" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the log lacks a line matching\n  ${pattern}\nafter what was found before; the log:\n${log}")
  endif()
  if(found MATCHES "replay demo: [^\n]* – snímek ([0-9]+) / 1077, otisk ([0-9a-f]+),")
    check_hash("${found}" ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    math(EXPR checked "${checked} + 1")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR next "${at} + ${length} - 1")
  string(SUBSTRING "${rest}" ${next} -1 rest)
endforeach()
if(NOT checked EQUAL 6)
  message(FATAL_ERROR "${checked} demo lines were checked against the reference, not 6")
endif()

# The replay bar stands at the bottom centre, 980 wide, over the track's
# scenery. Its seek bar (from the title on, right of x 560) shows the
# playhead where the frame of the shot puts it: the playhead's middle, from
# the start of the played part to the end of the track, is the frame's
# share of the replay.
function(probe_colour file left top right bottom colour tolerance out)
  execute_process(COMMAND ${PROBE} ${file} ${left} ${top} ${right} ${bottom} ${colour} ${tolerance}
    RESULT_VARIABLE probe_status OUTPUT_VARIABLE probe)
  if(NOT probe_status EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}")
  endif()
  string(REGEX MATCH "colour ([0-9]+) (-?[0-9]+) (-?[0-9]+)" _ "${probe}")
  set(${out} ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} PARENT_SCOPE)
endfunction()

# A seek is spread over ticks by wall time, so on a busy machine a shot may
# come while a seek is still under way (the shot at 3 s before the seek
# forward has reached frame 718): the bar then shows the seek's own look
# over a scene half way there. Such a shot, whose frame is not the one the
# demo stands on at that time, is noted and left out; at least one of the
# two must be checked.
# The shot at 7 s comes in the cockpit view (the cue 4.5:1), where the bar
# stands above the car's gauge panel: 300 higher (154 + 1.06 x 138 at 1080
# lines) than at 3 s.
set(checked_shots 0)
foreach(shot "yelk_3;718;0" "yelk_7;107;300")
  list(GET shot 0 name_of_shot)
  list(GET shot 1 planned_frame)
  list(GET shot 2 lift)
  string(REGEX MATCH "\nsnímek ${name_of_shot}\\.png v čase [0-9.]+ s \\(replay ([0-9]+) / 1077\\)\n" _ "${log}")
  set(shot_frame ${CMAKE_MATCH_1})
  if(NOT shot_frame EQUAL planned_frame)
    message(STATUS "${name_of_shot}: taken at frame ${shot_frame} during a seek (planned ${planned_frame}); its picture is not checked")
    continue()
  endif()
  math(EXPR checked_shots "${checked_shots} + 1")
  set(file ${WORK_DIR}/Saved/Screenshots/${name_of_shot}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no screenshot ${file}\n${output}")
  endif()
  # The bar's panel: its dark fill behind the buttons.
  math(EXPR panel_top "900 - ${lift}")
  math(EXPR panel_bottom "1064 - ${lift}")
  math(EXPR seek_top "930 - ${lift}")
  math(EXPR seek_bottom "990 - ${lift}")
  probe_colour(${file} 470 ${panel_top} 1450 ${panel_bottom} 14120f 8 panel)
  list(GET panel 0 panel_pixels)
  if(panel_pixels LESS 20000)
    message(FATAL_ERROR "${file} shows no replay bar panel at the bottom centre, ${lift} above its place outside the cockpit (${panel_pixels} pixels)")
  endif()
  probe_colour(${file} 560 ${seek_top} 1450 ${seek_bottom} ffd29a 12 playhead)
  probe_colour(${file} 560 ${seek_top} 1450 ${seek_bottom} b8661c 12 played)
  probe_colour(${file} 560 ${seek_top} 1450 ${seek_bottom} 4a443a 6 track)
  list(GET playhead 1 head_left)
  list(GET playhead 2 head_right)
  list(GET played 1 seek_left)
  list(GET track 2 seek_right)
  if(head_left LESS 0 OR seek_left LESS 0 OR seek_right LESS 0)
    message(FATAL_ERROR "${file}: no seek bar with a playhead (${playhead} / ${played} / ${track})")
  endif()
  # In thousandths: (middle - left) / (right - left) against frame / length.
  math(EXPR shown "((${head_left} + ${head_right}) * 500 - ${seek_left} * 1000) / (${seek_right} - ${seek_left})")
  math(EXPR wanted "${shot_frame} * 1000 / 1077")
  math(EXPR off "${shown} - ${wanted}")
  if(off GREATER 10 OR off LESS -10)
    message(FATAL_ERROR "${file}: the playhead stands at ${shown}/1000 of the seek bar, frame ${shot_frame} wants ${wanted}/1000")
  endif()
  message(STATUS "${file}: bar panel ${panel_pixels} px, playhead at ${shown}/1000 for frame ${shot_frame} (${wanted}/1000)")
endforeach()
if(checked_shots EQUAL 0)
  message(FATAL_ERROR "both screenshots were taken during seeks; none shows the bar at rest:\n${log}")
endif()
message(STATUS "yelk_game played ${name} with seeks and passed its end check:\n${log}")

# The replay list over the menu, with the player's language and car chosen.
set(list_dir ${WORK_DIR}/list)
file(MAKE_DIRECTORY ${list_dir}/Saved/Config ${list_dir}/Saved/Replays)
file(WRITE ${list_dir}/Saved/Config/YelkSettings.ini "[Yelk]\r\ncar=ZUBR\r\n")
file(WRITE ${list_dir}/Saved/Config/YelkLang.ini "Language=en\r\n")
set(saved ${list_dir}/Saved/Replays)
file(COPY_FILE ${SOURCE_DIR}/data/replays/${name}.RPL ${saved}/MY_LAP.RPL)
file(COPY_FILE ${SOURCE_DIR}/data/replays/${name}.RPX ${saved}/MY_LAP.RPX)
file(COPY_FILE ${SOURCE_DIR}/data/replays/YKREF_VELKA_SRNA.RPL ${saved}/NO_RPX.RPL)
file(WRITE ${saved}/DAMAGED.RPL "not a replay")
# The playable copy is the newer one: it comes first, the greyed one second,
# the damaged file (listed as damaged) third.
execute_process(COMMAND touch -d "2021-03-04 05:06:07" ${saved}/MY_LAP.RPL)
execute_process(COMMAND touch -d "2020-01-02 03:04:05" ${saved}/NO_RPX.RPL)
execute_process(COMMAND touch -d "2019-01-02 03:04:05" ${saved}/DAMAGED.RPL)
set(ENV{YELK_PROJECT_DIR} ${list_dir})
execute_process(COMMAND ${GAME} YelkScreen=replays YelkShots=2.5 YelkQuit=4 WORKING_DIRECTORY ${list_dir}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 240)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game YelkScreen=replays ended with ${status}\n${output}\n${errors}")
endif()
file(READ ${list_dir}/Saved/yelk_auto.txt list_log)
file(GLOB supplied ${SOURCE_DIR}/data/replays/*.RPL)
list(LENGTH supplied supplied_count)
math(EXPR listed "${supplied_count} + 3")
if(NOT list_log MATCHES "\nreplay: seznam replayů \\(${listed}\\)\n")
  message(FATAL_ERROR "the list does not hold the ${listed} replays (the damaged one among them):\n${list_log}")
endif()
set(list_shot ${list_dir}/Saved/Screenshots/yelk_replays_3.png)
if(NOT EXISTS ${list_shot})
  message(FATAL_ERROR "no screenshot of the list\n${output}")
endif()
# The list's panel stands in the middle, its first two rows near its top:
# the stem of the playable copy in white, that of the greyed one in the
# muted colour with no white in it.
execute_process(COMMAND ${PROBE} ${list_shot} 556 312 780 330 a59d8f 14 OUTPUT_VARIABLE first_row)
execute_process(COMMAND ${PROBE} ${list_shot} 556 343 780 361 a59d8f 14 OUTPUT_VARIABLE second_row)
string(REGEX MATCH "text ([0-9]+)" _ "${first_row}")
set(first_white ${CMAKE_MATCH_1})
string(REGEX MATCH "text ([0-9]+)" _ "${second_row}")
set(second_white ${CMAKE_MATCH_1})
string(REGEX MATCH "colour ([0-9]+)" _ "${second_row}")
set(second_muted ${CMAKE_MATCH_1})
if(first_white LESS 150 OR second_white GREATER 20 OR second_muted LESS 100)
  message(FATAL_ERROR "${list_shot}: the first row (playable) shows ${first_white} white pixels, the second (no .RPX) ${second_white} white and ${second_muted} muted")
endif()
message(STATUS "${list_shot}: playable row ${first_white} white pixels, greyed row ${second_muted} muted and ${second_white} white")
