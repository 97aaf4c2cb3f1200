# The box-box contacts are cross-checked against libode, an independent
# implementation; it is linked into the rigid-body tests only, never into the
# core.
if(TARGET tests_rigid)
  if(NOT TARGET PkgConfig::YELK_ODE)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(YELK_ODE REQUIRED IMPORTED_TARGET ode)
  endif()
  target_link_libraries(tests_rigid PRIVATE PkgConfig::YELK_ODE)
endif()
