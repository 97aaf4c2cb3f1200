# Runs yelk_game with the car audio's diagnostics switched on (a 32 s
# autopilot race that records its sound and plays the audio test script from
# 1 s on), then reads the files back: the WAV header field by field and its
# length against the CSV's closing line, every CSV row's 21 columns with
# finite numbers, the test script's modes, and the event log.
#   cmake -DGAME=<yelk_game> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameAudio.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{YELK_REPO} ${SOURCE_DIR})
set(ENV{YELK_PROJECT_DIR} ${WORK_DIR})
set(seconds 32)
execute_process(
  COMMAND ${GAME} YelkTrack=OKRUH YelkCar=ZUBR YelkDrive YelkQuit=${seconds} YelkAudioDump=audio/race.wav YelkAudioTest=1
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "yelk_game ended with ${status}\n${output}\n${errors}")
endif()

# The dump goes under Saved/, in the folder its relative name gives.
set(wav ${WORK_DIR}/Saved/audio/race.wav)
set(csv ${WORK_DIR}/Saved/audio/race.csv)
set(events ${WORK_DIR}/Saved/yelk_audio_events.txt)
foreach(path ${wav} ${csv} ${events})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "yelk_game wrote no ${path}\n${output}\n${errors}")
  endif()
endforeach()

# --- The WAV file -------------------------------------------------------------

file(SIZE ${wav} wav_size)
if(wav_size LESS 44)
  message(FATAL_ERROR "${wav} is ${wav_size} bytes, shorter than a WAV header")
endif()
file(READ ${wav} header LIMIT 44 HEX)

# wav_field(<var> <offset> <bytes>): the little-endian number at the offset.
function(wav_field var offset bytes)
  set(value "")
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last})
    math(EXPR at "(${offset} + ${i}) * 2")
    string(SUBSTRING "${header}" ${at} 2 byte)
    set(value "${byte}${value}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${var} ${value} PARENT_SCOPE)
endfunction()

# wav_tag(<var> <offset>): the four bytes at the offset as hex.
function(wav_tag var offset)
  math(EXPR at "${offset} * 2")
  string(SUBSTRING "${header}" ${at} 8 tag)
  set(${var} ${tag} PARENT_SCOPE)
endfunction()

wav_tag(riff 0)
wav_tag(wave 8)
wav_tag(fmt 12)
wav_tag(data 36)
# "RIFF", "WAVE", "fmt ", "data"
if(NOT riff STREQUAL "52494646" OR NOT wave STREQUAL "57415645" OR NOT fmt STREQUAL "666d7420" OR NOT data STREQUAL "64617461")
  message(FATAL_ERROR "${wav} lacks the RIFF/WAVE/fmt/data tags: ${header}")
endif()
wav_field(riff_size 4 4)
wav_field(fmt_size 16 4)
wav_field(format 20 2)
wav_field(channels 22 2)
wav_field(rate 24 4)
wav_field(byte_rate 28 4)
wav_field(block 32 2)
wav_field(bits 34 2)
wav_field(data_size 40 4)
math(EXPR expected_riff "${wav_size} - 8")
math(EXPR expected_data "${wav_size} - 44")
set(fields "riff size ${riff_size}, fmt size ${fmt_size}, format ${format}, channels ${channels}, rate ${rate}, bytes/s ${byte_rate}, block ${block}, bits ${bits}, data ${data_size}")
if(NOT riff_size EQUAL expected_riff OR NOT data_size EQUAL expected_data OR NOT fmt_size EQUAL 16 OR NOT format EQUAL 1
   OR NOT channels EQUAL 2 OR NOT rate EQUAL 48000 OR NOT byte_rate EQUAL 192000 OR NOT block EQUAL 4 OR NOT bits EQUAL 16)
  message(FATAL_ERROR "${wav} (${wav_size} bytes) has a wrong header: ${fields}")
endif()
math(EXPR frames "${data_size} / 4")
# The audio device renders in step with the game clock: the race's length in
# blocks of 512 frames.
math(EXPR expected_frames "${seconds} * 48000")
math(EXPR frame_error "${frames} - ${expected_frames}")
if(frame_error GREATER 1024 OR frame_error LESS -1024)
  message(FATAL_ERROR "${wav} holds ${frames} stereo frames, not the ${expected_frames} of ${seconds} s")
endif()

# --- The CSV ------------------------------------------------------------------

# Every line ends in CR LF (read as bytes: file(STRINGS) drops the CR).
file(READ ${csv} csv_bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " csv_bytes "${csv_bytes}")
string(REGEX MATCHALL "0a " line_feeds "${csv_bytes}")
string(REGEX MATCHALL "0d 0a " line_ends "${csv_bytes}")
list(LENGTH line_feeds feeds)
list(LENGTH line_ends ends)
if(feeds EQUAL 0 OR NOT feeds EQUAL ends)
  message(FATAL_ERROR "${ends} of the CSV's ${feeds} lines end in CR LF")
endif()
if(csv_bytes MATCHES "^ef bb bf ")
  message(FATAL_ERROR "the CSV starts with a byte-order mark")
endif()

file(STRINGS ${csv} lines ENCODING UTF-8)
list(LENGTH lines line_count)
if(line_count LESS 600)
  message(FATAL_ERROR "the CSV has only ${line_count} lines")
endif()
list(GET lines 0 header_line)
string(STRIP "${header_line}" header_line)
if(NOT header_line STREQUAL "sample,frame,rpm,thr,gear,mph,surf,ground,slip,skidO,crash,cut,gain,panL,panR,doppler,mode,skidA,slipRoad,slipOff,events")
  message(FATAL_ERROR "the CSV header is\n  ${header_line}")
endif()
math(EXPR last_line "${line_count} - 1")
list(GET lines ${last_line} closing)
string(STRIP "${closing}" closing)
if(NOT closing MATCHES "^# car=ZUBR rate=48000 samples=([0-9]+) sfx=[01]$")
  message(FATAL_ERROR "the CSV's closing line is\n  ${closing}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL frames)
  message(FATAL_ERROR "the CSV counts ${CMAKE_MATCH_1} recorded frames, the WAV holds ${frames}")
endif()

# Twenty numbers and the events; each number finite ("nan" or "inf" fail the pattern).
set(number "-?[0-9]+[.0-9]*")
set(row_pattern "^")
foreach(i RANGE 1 20)
  string(APPEND row_pattern "${number},")
endforeach()
string(APPEND row_pattern "[^,]*$")
set(modes "")
set(previous_sample -1)
math(EXPR last_row "${line_count} - 2")
foreach(index RANGE 1 ${last_row})
  list(GET lines ${index} row)
  string(STRIP "${row}" row)
  if(NOT row MATCHES "${row_pattern}")
    message(FATAL_ERROR "CSV line ${index} is not 20 finite numbers and the events:\n  ${row}")
  endif()
  string(REPLACE "," ";" cells "${row}")
  list(GET cells 0 sample)
  list(GET cells 16 mode)
  if(sample LESS previous_sample)
    message(FATAL_ERROR "CSV line ${index}: the sample counter went back from ${previous_sample} to ${sample}")
  endif()
  set(previous_sample ${sample})
  list(APPEND modes ${mode})
endforeach()
# The test script's modes: engine sweep, squeal, gravel and the scrape.
list(REMOVE_DUPLICATES modes)
list(SORT modes)
if(NOT modes STREQUAL "0;1;2;3;4")
  message(FATAL_ERROR "the CSV's test modes are ${modes}, not 0 to 4")
endif()

# --- The event log ------------------------------------------------------------

file(READ ${events} log)
foreach(entry "rána crash 1; " "rána land 1; " "rána hit 1; " "impact metal/concrete 1; " "shatter glass 1; " "kerb rubber 1; ")
  string(FIND "${log}" "${entry}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the event log lacks \"${entry}\":\n${log}")
  endif()
endforeach()
message(STATUS "yelk_game recorded ${frames} stereo frames and ${line_count} CSV lines:\n${log}")
