# The collision benchmark runs libccd beside the core's GJK and EPA on the same
# pairs; libccd is linked into it only.
if(TARGET bench_collision)
  if(NOT TARGET PkgConfig::YELK_CCD)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(YELK_CCD REQUIRED IMPORTED_TARGET ccd)
  endif()
  target_link_libraries(bench_collision PRIVATE PkgConfig::YELK_CCD)
endif()
