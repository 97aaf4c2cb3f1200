# Runs yelk_game as the README does, in a fresh project folder, and checks
# its exit status, its automation log and the screenshot it asked for.
#   cmake -DGAME=<yelk_game> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGame.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
execute_process(
  COMMAND ${GAME} YelkTrack=OKRUH YelkCar=ZUBR YelkDrive YelkQuit=30 YelkRewindAt=20,12 YelkShots=2.5
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()

set(log_path ${WORK_DIR}/Saved/yelk_auto.txt)
if(NOT EXISTS ${log_path})
  message(FATAL_ERROR "no automation log at ${log_path}\n${output}\n${errors}")
endif()
file(READ ${log_path} log)

# Every line ends in CR LF (read as bytes: file(READ) drops the CR of a text).
file(READ ${log_path} bytes HEX)
# "xy " per byte: a pattern of whole "xy " items can only match at a byte.
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(REGEX MATCHALL "0a " line_feeds "${bytes}")
string(REGEX MATCHALL "0d 0a " line_ends "${bytes}")
list(LENGTH line_feeds feeds)
list(LENGTH line_ends ends)
if(feeds EQUAL 0 OR NOT feeds EQUAL ends)
  message(FATAL_ERROR "${ends} of the log's ${feeds} lines end in CR LF:\n${log}")
endif()

# A rewind of 5 s at about 12 s and 20 s of race time lands on a frame whose
# fingerprint from the first pass it matches, and the 100 steps driven again
# match theirs.
set(rewind "\npřetáčení: krok [0-9]+ -> [0-9]+ \\(−5\\.00 s, čas závodu [0-9]+\\.[0-9]+ s, přetočení ")
set(fingerprint "otisk [0-9a-f]+, záznam kroku [0-9]+ [0-9a-f]+ – SHODA\n")
set(resumed "\npřetáčení: pokračování po přetočení 100 kroků do kroku [0-9]+ – otisky SHODA \\(100 shodných, 0 rozdílných\\)\n")

# The lines of the run, in the order they must come.
set(expected
  "^Yelk Rally UE – automatický test "
  "\nvolby jádra: \\{[^\n]*\"hz\":1000[^\n]*\\}\n"
  "\nstart: trať OKRUH, auto ZUBR \\(start jádra z \\.TRK, automat\\), model auta načten\n"
  "\nkola: [a-z0-9]+ / [a-z0-9]+\n"
  "\npřetáčení: test 20,12, autopilot ano\n"
  "\nsnímek yelk_3\\.png v čase 2\\.5 s \\(replay 0 / 0\\)\n"
  "${rewind}1×\\), ${fingerprint}"
  "${resumed}"
  "${rewind}2×\\), ${fingerprint}"
  "${resumed}"
  "\nkonec v čase 30\\.0 s \\(replay 0 / 0\\)\n$")
set(rest "${log}")
foreach(pattern ${expected})
  string(REGEX MATCH "${pattern}" found "${rest}")
  if(found STREQUAL "")
    message(FATAL_ERROR "the log lacks a line matching\n  ${pattern}\nafter what was found before; the log:\n${log}")
  endif()
  string(FIND "${rest}" "${found}" at)
  string(LENGTH "${found}" length)
  math(EXPR next "${at} + ${length} - 1")
  string(SUBSTRING "${rest}" ${next} -1 rest)
endforeach()
if(NOT output MATCHES "screenshot: [^\n]*/Saved/Screenshots/yelk_3\\.png\n")
  message(FATAL_ERROR "yelk_game asked for no screenshot yelk_3.png:\n${output}")
endif()
message(STATUS "yelk_game raced, rewound twice and quit:\n${log}")
