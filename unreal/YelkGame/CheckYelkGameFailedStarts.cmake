# Runs yelk_game with starts that must fail and checks that each one quits at
# its YelkQuit= time with exit status 2, the reason on standard error and in
# the automation log: a missing track, a missing car, a track that fails the
# track check (PORUCHA), an opponent whose car has no resource (the default
# opponent car YKR2 is not in the sample set), and a layer that is no JSON (in
# a copy of the data root).
#   cmake -DGAME=<yelk_game> -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P CheckYelkGameFailedStarts.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The damaged data root: the repository's files linked, its start folder
# copied with STAVBA's layer cut short.
set(damaged ${WORK_DIR}/damaged_repo)
file(MAKE_DIRECTORY ${damaged}/cpp/include/rivlox ${damaged}/data ${damaged}/unreal/YelkRallyUE/Generated)
file(WRITE ${damaged}/cpp/include/rivlox/session.hpp "// marker of a data root\n")
foreach(item data/cars data/opp data/tracks data/replays data/credits data/objprops.json lang web)
  if(EXISTS ${SOURCE_DIR}/${item})
    file(CREATE_LINK ${SOURCE_DIR}/${item} ${damaged}/${item} SYMBOLIC)
  endif()
endforeach()
file(CREATE_LINK ${SOURCE_DIR}/unreal/YelkRallyUE/Generated/YelkData ${damaged}/unreal/YelkRallyUE/Generated/YelkData SYMBOLIC)
file(COPY ${SOURCE_DIR}/data/start DESTINATION ${damaged}/data)
file(WRITE ${damaged}/data/start/STAVBA.layer.json "{\"objBodies\": [")

# name | data root | arguments | what standard error must say
set(cases
  "missing track|${SOURCE_DIR}|YelkTrack=NOPE YelkQuit=2|NOPE"
  "missing car|${SOURCE_DIR}|YelkTrack=OKRUH YelkCar=NONE YelkQuit=2|NONE"
  "track check|${SOURCE_DIR}|YelkTrack=PORUCHA YelkCar=ZUBR YelkQuit=2|PORUCHA"
  "opponent car without a resource|${SOURCE_DIR}|YelkOpp=1 YelkQuit=2|CARYKR2\\.RES"
  "damaged layer|${damaged}|YelkTrack=STAVBA YelkCar=ZUBR YelkQuit=2|JSON")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 repo)
  list(GET fields 2 arguments)
  list(GET fields 3 reason)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  math(EXPR index "${index} + 1")
  set(project ${WORK_DIR}/run_${index})
  file(MAKE_DIRECTORY ${project})
  set(ENV{YELK_REPO} ${repo})
  set(ENV{YELK_PROJECT_DIR} ${project})
  # Well above the 2 s it asks for; a game that ignores the quit time is killed.
  execute_process(
    COMMAND ${GAME} ${arguments}
    WORKING_DIRECTORY ${project}
    TIMEOUT 60
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status STREQUAL "2")
    message(FATAL_ERROR "${name}: yelk_game ended with \"${status}\", not 2\n${output}\n${errors}")
  endif()
  if(NOT errors MATCHES "LogYelkPawn: Error: the race did not start: [^\n]*${reason}")
    message(FATAL_ERROR "${name}: standard error does not give the reason (${reason}):\n${errors}")
  endif()
  file(READ ${project}/Saved/yelk_auto.txt log)
  if(NOT log MATCHES "\nCHYBA start: [^\n]*${reason}" OR NOT log MATCHES "\nkonec v čase 2\\.0 s po chybném startu \\(stav 2\\)\r?\n$")
    message(FATAL_ERROR "${name}: the automation log lacks the failed start or its end:\n${log}")
  endif()
  string(REGEX MATCH "the race did not start: [^\n]*" said "${errors}")
  message(STATUS "${name}: exit 2, ${said}")
endforeach()
