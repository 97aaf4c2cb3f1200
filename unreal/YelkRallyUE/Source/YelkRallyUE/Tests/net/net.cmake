# The online tests run the client against a race server of our own (peer/),
# whose cryptography is libsodium's so that it shares no code with the
# client's primitives. The peer is test support: it is linked into the tests,
# the benchmark and the yelk_testpeer tool, never into the game.
if(TARGET YelkRallyUE AND (TARGET game_tests_net OR YELK_BUILD_BENCH))
  if(NOT TARGET PkgConfig::YELK_SODIUM)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(YELK_SODIUM REQUIRED IMPORTED_TARGET libsodium)
  endif()
  file(GLOB YELK_TESTPEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/peer/*.cpp)
  list(FILTER YELK_TESTPEER_SOURCES EXCLUDE REGEX "Main\\.cpp$")
  add_library(yelk_testpeer_lib STATIC ${YELK_TESTPEER_SOURCES})
  target_include_directories(yelk_testpeer_lib PUBLIC ${CMAKE_CURRENT_LIST_DIR}/peer)
  target_link_libraries(yelk_testpeer_lib PUBLIC YelkRallyUE PkgConfig::YELK_SODIUM)
  yelk_warnings(yelk_testpeer_lib)

  # The peer as a program of its own, for trying a client by hand.
  add_executable(yelk_testpeer ${CMAKE_CURRENT_LIST_DIR}/peer/YelkTestPeerMain.cpp)
  target_link_libraries(yelk_testpeer PRIVATE yelk_testpeer_lib)
  yelk_warnings(yelk_testpeer)
endif()

if(TARGET game_tests_net)
  target_link_libraries(game_tests_net PRIVATE yelk_testpeer_lib)
endif()

if(YELK_BUILD_BENCH AND TARGET yelk_testpeer_lib)
  add_executable(bench_net ${CMAKE_CURRENT_LIST_DIR}/bench/YelkNetBench.cpp)
  target_link_libraries(bench_net PRIVATE yelk_testpeer_lib benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_net)
endif()

# Two games race each other through yelk_testpeer on a free loopback port:
# CheckYelkOnlineRace.cmake starts the three programs and reads their logs
# and screenshots.
if(TARGET YelkRallyUE AND TARGET yelk_testpeer AND YELK_BUILD_TESTS)
  add_executable(yelk_net_picture_probe ${CMAKE_CURRENT_LIST_DIR}/race/YelkNetPictureProbe.cpp)
  target_link_libraries(yelk_net_picture_probe PRIVATE engine_standin)
  yelk_warnings(yelk_net_picture_probe)
  add_test(NAME yelk_game_online_race
    COMMAND ${CMAKE_COMMAND}
      -DGAME=$<TARGET_FILE:yelk_game>
      -DPEER=$<TARGET_FILE:yelk_testpeer>
      -DPROBE=$<TARGET_FILE:yelk_net_picture_probe>
      -DTEXT_PROBE=$<TARGET_FILE:yelk_picture_probe>
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/online_race
      -P ${CMAKE_CURRENT_LIST_DIR}/race/CheckYelkOnlineRace.cmake)
  set_tests_properties(yelk_game_online_race PROPERTIES LABELS "game;game_net" TIMEOUT 240 RUN_SERIAL TRUE)
endif()

# The race-start tests boot the game's levels with the generated data.
if(TARGET game_tests_net)
  foreach(data sample_data game_data)
    if(TARGET ${data})
      add_dependencies(game_tests_net ${data})
    endif()
  endforeach()
endif()

# The server's command line: --help lists every fault, a wrong option fails.
if(TARGET yelk_testpeer AND YELK_BUILD_TESTS)
  add_test(NAME yelk_testpeer_help COMMAND yelk_testpeer --help)
  set_tests_properties(yelk_testpeer_help PROPERTIES LABELS "game_net"
    PASS_REGULAR_EXPRESSION "--bots N.*never-answer.*welcome-without-challenge.*bad-batches.*lobby-before-login.*hostile-names.*hostile-texts")
  add_test(NAME yelk_testpeer_unknown_fault COMMAND yelk_testpeer --fault no-such-fault)
  set_tests_properties(yelk_testpeer_unknown_fault PROPERTIES LABELS "game_net" WILL_FAIL TRUE)
endif()
