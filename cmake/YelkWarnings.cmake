# Warnings for every target of the project; with YELK_WARNINGS_AS_ERRORS
# (the test command sets it) every warning fails the build.
#
# The core, its tools, tests, benchmarks and fuzz targets build with -Wall
# -Wextra -Wshadow. The engine stand-in and the game modules keep unused
# parameters (the stand-in's engine signatures) and shadowing allowed until
# their sources are cleaned of them.
option(YELK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(yelk_warnings target)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
  if(where MATCHES "^(engine-standin|unreal)(/|$)")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  endif()
  if(YELK_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
