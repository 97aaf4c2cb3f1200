# The collision tests cross-check GJK and EPA against libccd, an independent
# implementation; it is linked into the tests and the collision benchmark only,
# never into the core.
if(TARGET tests_collision)
  if(NOT TARGET PkgConfig::YELK_CCD)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(YELK_CCD REQUIRED IMPORTED_TARGET ccd)
  endif()
  target_link_libraries(tests_collision PRIVATE PkgConfig::YELK_CCD)
endif()
