# Two yelk_game processes race each other through yelk_testpeer on a free
# loopback port: both connect, meet in one lobby (Ana creates it and starts
# when Bob is ready), the server's countdown starts the race in both, each
# places the other's car (Bob's pictures show Ana's where her states put
# it), both drive a lap of the lobby's track and finish, the finish times
# and places reach both results panels, both logs and the server's results
# alike, both go back to the lobby and quit with status 0.
#   cmake -DGAME=<yelk_game> -DPEER=<yelk_testpeer> -DPROBE=<yelk_net_picture_probe> -DTEXT_PROBE=<yelk_picture_probe>
#         -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkOnlineRace.cmake
#
# The automation's driver drives the committed lap script of the default
# car model (YelkNetDrive=); Bob waits 4 s at the line first, so that
# Ana's car runs ahead of his in his view and she finishes first. Headless
# the games step as fast as they can, so the 67-s lap takes some seconds
# of the wall clock: the finish times are the cars' race steps, the start,
# the results and the way back keep the wall clock.

file(REMOVE_RECURSE ${WORK_DIR})
foreach(player Ana Bob)
  file(MAKE_DIRECTORY ${WORK_DIR}/${player}/Saved/Config)
  file(WRITE ${WORK_DIR}/${player}/Saved/Config/YelkSettings.ini "[Yelk]\r\ncar=ZUBR\r\n")
  file(WRITE ${WORK_DIR}/${player}/Saved/Config/YelkLang.ini "Language=en\r\n")
endforeach()
set(ENV{YELK_REPO} ${SOURCE_DIR})

# The server, on a port the system picks; it writes the port once bound.
set(port_file ${WORK_DIR}/port.txt)
set(peer_log ${WORK_DIR}/peer.txt)
set(shell_line "\"${PEER}\" --port 0 --port-file \"${port_file}\" --countdown-ms 2000 --race-limit-ms 60000 --quit-after 80 > \"${peer_log}\" 2>&1 &")
execute_process(COMMAND sh -c "${shell_line}")
foreach(attempt RANGE 100)
  if(EXISTS ${port_file})
    file(READ ${port_file} port)
    string(STRIP "${port}" port)
    if(port MATCHES "^[0-9]+$")
      break()
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
endforeach()
if(NOT port MATCHES "^[0-9]+$")
  message(FATAL_ERROR "yelk_testpeer did not bind a port")
endif()

# Both games at once: Ana creates the lobby, starts and drives away; Bob
# joins and drives 4 s after her, so that her car runs ahead of his in his
# view, clear of his own. The pictures after the race's seconds show the
# results panel; they go on, and the quit waits, long enough for a machine
# on which the lap takes three times the wall time it takes on a quiet one.
set(common YelkConnect=127.0.0.1:${port} YelkNetShots=5,6,7,8,9,10,11,12,13,14,16,18,20,22,24,26,28,30,32,34,36,38,40,42,44 YelkNetQuit=56
  YelkNetDrive=YKREF_OKRUH_ZUBR_TM)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env YELK_PROJECT_DIR=${WORK_DIR}/Ana ${GAME} ${common} YelkNetName=Ana YelkNetLobby=create YelkNetStart
  COMMAND ${CMAKE_COMMAND} -E env YELK_PROJECT_DIR=${WORK_DIR}/Bob ${GAME} ${common} YelkNetDriveDelay=4 YelkNetName=Bob YelkNetLobby=join
  WORKING_DIRECTORY ${WORK_DIR}
  RESULTS_VARIABLE statuses OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 150)
if(NOT statuses STREQUAL "0;0")
  message(FATAL_ERROR "the games ended with ${statuses}\n${output}\n${errors}")
endif()

# The server's record of the race.
file(READ ${peer_log} peer)
if(NOT peer MATCHES "race ([0-9]+) countdown: lobby [0-9]+, track [A-Z0-9_]+, 2 drivers")
  message(FATAL_ERROR "the server started no race of two:\n${peer}")
endif()
set(race_no ${CMAKE_MATCH_1})
if(NOT peer MATCHES "race ${race_no} results \\(([a-z ]+)\\):([^\n]*)\n")
  message(FATAL_ERROR "the server sent no results of race ${race_no}:\n${peer}")
endif()
set(why "${CMAKE_MATCH_1}")
set(results "${CMAKE_MATCH_2}")
# Both finished, Ana (who drove off first) ahead of Bob.
if(NOT why STREQUAL "all finished" OR NOT results MATCHES "^ 1\\. Ana ([0-9]+\\.[0-9][0-9]) s; 2\\. Bob ([0-9]+\\.[0-9][0-9]) s;$")
  message(FATAL_ERROR "the server's results are not both finished, Ana first:\n${peer}")
endif()
set(Ana_time ${CMAKE_MATCH_1})
set(Bob_time ${CMAKE_MATCH_2})

# Each game: connected, in the lobby, the race started from the countdown,
# the other car drawn where its state puts it, the results, back to the lobby.
foreach(player Ana Bob)
  if(player STREQUAL "Ana")
    set(other Bob)
  else()
    set(other Ana)
  endif()
  file(READ ${WORK_DIR}/${player}/Saved/yelk_auto.txt log)
  foreach(line
      "net: přihlášen: ${player} #"
      "net: v lobby #[0-9]+, slot [0-9]+"
      "net: odpočet závodu ${race_no}: trať [A-Z0-9_]+, 2 aut"
      "net: svět závodu: síťový závod \\(AYelkNetRace\\)"
      "net: závod ${race_no}: auto puštěno"
      "net: cizí auto: slot [0-9]+ – ${other}, "
      "net: cizí auto slot [0-9]+ viditelné"
      "net: řidič: skript YKREF_OKRUH_ZUBR_TM, "
      "net: cíl: odeslán čas ${${player}_time} s \\(závod ${race_no}\\)"
      "net: v cíli: ${other} ${${other}_time} s"
      "net: výsledky závodu ${race_no} \\(${why}\\):${results}"
      "net: závod ${race_no}: zpět do lobby"
      "net: konec zkoušky v čase")
    if(NOT log MATCHES "${line}")
      message(FATAL_ERROR "${player}'s log lacks ${line}:\n${log}")
    endif()
  endforeach()
  # After the race the menu level stands again: the lobby room, not a race.
  string(FIND "${log}" "zpět do lobby" back_at REVERSE)
  string(SUBSTRING "${log}" ${back_at} -1 after_race)
  if(after_race MATCHES "svět závodu")
    message(FATAL_ERROR "${player} started another race after the return:\n${after_race}")
  endif()

  # A screenshot during the race shows the other car's paint where the log
  # says its relayed pose projects (in one of the shots at least: the other
  # car may drive behind the camera or beside the own one).
  string(REGEX MATCHALL "snímek yelk_net_${player}_[0-9]+\\.png v čase [0-9.]+ s \\(připojeno, lobby [a-z]+, závod běží, cizích aut se stavem 1[^\n]*\n(net: cizí auto slot [0-9]+ na obrazovce [0-9-]+ [0-9-]+[^\n]*\n(net: jmenovka slot [0-9]+ na obrazovce [0-9-]+ [0-9-]+, výška [0-9]+ px\n)?net: vlastní auto na obrazovce [0-9-]+ [0-9-]+)?" shots "${log}")
  set(seen "")
  set(probes "")
  set(tagged "")
  set(tag_probes "")
  foreach(entry ${shots})
    if(NOT entry MATCHES "snímek (yelk_net_${player}_[0-9]+\\.png).*cizí auto slot [0-9]+ na obrazovce ([0-9]+) ([0-9]+).*vlastní auto na obrazovce ([0-9-]+) ([0-9-]+)")
      continue()
    endif()
    set(shot ${WORK_DIR}/${player}/Saved/Screenshots/${CMAKE_MATCH_1})
    set(x ${CMAKE_MATCH_2})
    set(y ${CMAKE_MATCH_3})
    # Only where the own car (in the same paint) is well away from the point.
    math(EXPR dx "${x} - (${CMAKE_MATCH_4})")
    math(EXPR dy "${y} - (${CMAKE_MATCH_5})")
    math(EXPR apart "${dx} * ${dx} + ${dy} * ${dy}")
    if(x GREATER 1919 OR y GREATER 1079 OR apart LESS 4900 OR NOT EXISTS ${shot})
      continue()
    endif()
    execute_process(COMMAND ${PROBE} ${shot} ${x} ${y} 20 RESULT_VARIABLE status OUTPUT_VARIABLE probe)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot read ${shot}")
    endif()
    string(REGEX MATCH "paint ([0-9]+)" _ "${probe}")
    set(probes "${probes}\n${shot} ${x} ${y}: ${probe}")
    # Dust and smoke can veil the paint in some pictures; one clear view
    # of the car where its state puts it is the proof.
    if(NOT CMAKE_MATCH_1 LESS 25)
      set(seen "${shot} at ${x} ${y}")
    endif()

    # The name tag over that car: its light orange letters stand on the
    # point the log gives, none of that colour a tag's room higher up.
    if(NOT entry MATCHES "jmenovka slot [0-9]+ na obrazovce ([0-9]+) ([0-9]+), výška ([0-9]+) px")
      continue()
    endif()
    set(tx ${CMAKE_MATCH_1})
    set(ty ${CMAKE_MATCH_2})
    set(th ${CMAKE_MATCH_3})
    math(EXPR left "${tx} - 8 * ${th}")
    math(EXPR right "${tx} + 8 * ${th}")
    math(EXPR top "${ty} - 2 * ${th}")
    math(EXPR bottom "${ty} + 2")
    math(EXPR above_top "${top} - 3 * ${th}")
    math(EXPR above_bottom "${bottom} - 3 * ${th}")
    if(left LESS 0 OR right GREATER 1919 OR above_top LESS 0 OR bottom GREATER 1079 OR th LESS 5)
      continue()
    endif()
    execute_process(COMMAND ${TEXT_PROBE} ${shot} ${left} ${top} ${right} ${bottom} ffd696 40 OUTPUT_VARIABLE tag)
    string(REGEX MATCH "colour ([0-9]+)" _ "${tag}")
    set(on_tag ${CMAKE_MATCH_1})
    execute_process(COMMAND ${TEXT_PROBE} ${shot} ${left} ${above_top} ${right} ${above_bottom} ffd696 40 OUTPUT_VARIABLE tag)
    string(REGEX MATCH "colour ([0-9]+)" _ "${tag}")
    set(tag_probes "${tag_probes}\n${shot} ${tx} ${ty} (${th} px): ${on_tag} on the tag, ${CMAKE_MATCH_1} above")
    if(on_tag GREATER 11 AND CMAKE_MATCH_1 LESS 3)
      set(tagged "${shot} at ${tx} ${ty}")
    endif()
  endforeach()
  # Ana's camera follows her away from Bob's car, which she may pass too
  # close to be drawn: her pictures are checked when one has his car in
  # view, Bob's must show hers.
  if(seen STREQUAL "" AND player STREQUAL "Ana")
    set(seen "none of the pictures (his car behind the camera or too close)")
  elseif(seen STREQUAL "")
    message(FATAL_ERROR "no screenshot of ${player} during the race shows the other car's paint where its state puts it:${probes}\n${log}")
  elseif(player STREQUAL "Bob" AND tagged STREQUAL "")
    message(FATAL_ERROR "no screenshot of Bob during the race shows Ana's name tag over her car:${tag_probes}\n${log}")
  endif()

  # The online overlay's standings stand in the top right corner.
  execute_process(COMMAND ${TEXT_PROBE} ${WORK_DIR}/${player}/Saved/Screenshots/yelk_net_${player}_10.png 1500 110 1920 300
    RESULT_VARIABLE status OUTPUT_VARIABLE standings)
  string(REGEX MATCH "text ([0-9]+)" _ "${standings}")
  if(NOT status EQUAL 0 OR CMAKE_MATCH_1 LESS 150)
    message(FATAL_ERROR "${player}'s race picture shows no standings: ${standings}")
  endif()
  # Between the results and the way back the pictures show the results
  # panel in the middle: its dark box with both drivers' lines.
  string(FIND "${log}" "výsledky závodu ${race_no}" results_at)
  math(EXPR panel_length "${back_at} - ${results_at}")
  string(SUBSTRING "${log}" ${results_at} ${panel_length} panel_span)
  string(REGEX MATCHALL "snímek yelk_net_${player}_[0-9]+\\.png" panel_shots "${panel_span}")
  set(panel "")
  foreach(entry ${panel_shots})
    string(REPLACE "snímek " "" name "${entry}")
    set(shot ${WORK_DIR}/${player}/Saved/Screenshots/${name})
    execute_process(COMMAND ${TEXT_PROBE} ${shot} 780 460 1140 620 555049 20 RESULT_VARIABLE status OUTPUT_VARIABLE box)
    string(REGEX MATCH "text ([0-9]+)" _ "${box}")
    set(text ${CMAKE_MATCH_1})
    string(REGEX MATCH "colour ([0-9]+)" _ "${box}")
    # The box covers most of the probed middle (360 x 160 pixels), its
    # lines of light text a good part of the rest.
    if(status EQUAL 0 AND CMAKE_MATCH_1 GREATER 30000 AND text GREATER 1500)
      set(panel "${name}")
    endif()
  endforeach()
  if(panel STREQUAL "")
    message(FATAL_ERROR "no picture of ${player} between the results and the way back shows the results panel (${panel_shots})")
  endif()
  message(STATUS "${player}: race ${race_no}, finished in ${${player}_time} s, the other car in ${seen}, its name tag in ${tagged}, the results in ${panel}")
endforeach()
