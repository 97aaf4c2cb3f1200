# The bridge tests compare the reference check with the race runner's, so
# they run the tool itself; the races use the sample set the build writes.
if(TARGET tests_bridge)
  add_dependencies(tests_bridge yelk_race)
  if(TARGET sample_data)
    add_dependencies(tests_bridge sample_data)
  endif()
endif()
