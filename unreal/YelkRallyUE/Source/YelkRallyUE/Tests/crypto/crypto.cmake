# The crypto tests cross-check every primitive against libsodium, an independent
# implementation; it is linked into the tests only, never into the game module.
if(TARGET game_tests_crypto)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(YELK_SODIUM REQUIRED IMPORTED_TARGET libsodium)
  target_link_libraries(game_tests_crypto PRIVATE PkgConfig::YELK_SODIUM)
endif()

if(YELK_BUILD_BENCH AND TARGET YelkRallyUE)
  add_executable(bench_crypto ${CMAKE_CURRENT_LIST_DIR}/bench/YelkCryptoBench.cpp)
  target_link_libraries(bench_crypto PRIVATE YelkRallyUE benchmark::benchmark benchmark::benchmark_main)
  yelk_warnings(bench_crypto)
endif()
