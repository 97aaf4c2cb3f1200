# Plays a committed reference replay in yelk_game with the replay automation:
# the demo's pause, steps and seeks back and forth and its speed change,
# timed camera changes and screenshots with the interface, then to the end.
# Checks the automation log line by line: every frame number and state hash
# the demo writes must be the reference's hash of that frame (seeking is
# deterministic), and the end-hash check must pass after the seeks. The
# screenshots must show the replay bar (checked by yelk_picture_probe).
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
  "\nsnímek yelk_3\\.png v čase 3\\.0 s \\(replay 718 / 1077\\)\n"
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

# The replay bar stands at the bottom centre, 980 wide: its text and glyphs
# inside, the track's scenery around it.
foreach(shot yelk_3 yelk_7)
  set(file ${WORK_DIR}/Saved/Screenshots/${shot}.png)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no screenshot ${file}\n${output}")
  endif()
  if(DEFINED PROBE)
    execute_process(COMMAND ${PROBE} ${file} 470 900 1450 1064 RESULT_VARIABLE probe_status OUTPUT_VARIABLE probe)
    if(NOT probe_status EQUAL 0)
      message(FATAL_ERROR "cannot read ${file}")
    endif()
    string(REGEX MATCH "text ([0-9]+)" _ "${probe}")
    if(CMAKE_MATCH_1 LESS ${MIN_BAR_TEXT})
      message(FATAL_ERROR "${file} shows no replay bar: ${probe}")
    endif()
    message(STATUS "${file}: ${probe}")
  endif()
endforeach()
message(STATUS "yelk_game played ${name} with seeks and passed its end check:\n${log}")
