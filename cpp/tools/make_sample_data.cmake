# The classic sample set: built by make_sample_data into the repository's
# data/ folder as part of every build (the files are generated, not kept in
# git). The maker's parts are the library yelk_sample_data, which the fuzz
# target of the classic start and the tests use too (included as
# "sample_data/<name>.hpp").
file(GLOB YELK_SAMPLE_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sample_data/*.cpp)
add_library(yelk_sample_data STATIC ${YELK_SAMPLE_DATA_SOURCES})
target_include_directories(yelk_sample_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(yelk_sample_data PUBLIC rivlox)
yelk_warnings(yelk_sample_data)
yelk_deterministic(yelk_sample_data)
target_link_libraries(make_sample_data PRIVATE yelk_sample_data)

set(YELK_SAMPLE_DATA_FILES
  ${PROJECT_SOURCE_DIR}/data/start/DEFAULT.mem
  ${PROJECT_SOURCE_DIR}/data/tracks/OKRUH.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/VELKA.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/PORUCHA.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/SKOK.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/TEST.TRK
  ${PROJECT_SOURCE_DIR}/data/cars/CARZUBR.RES
  ${PROJECT_SOURCE_DIR}/data/cars/CARSRNA.RES
  ${PROJECT_SOURCE_DIR}/data/cars/CAROREL.RES
  ${PROJECT_SOURCE_DIR}/data/cars/CARYKR1.RES
  ${PROJECT_SOURCE_DIR}/data/start/SKOK.layer.json
  ${PROJECT_SOURCE_DIR}/data/tracks/STAVBA.TRK
  ${PROJECT_SOURCE_DIR}/data/start/STAVBA.layer.json
  ${PROJECT_SOURCE_DIR}/data/tracks/SMYCKA.TRK
  ${PROJECT_SOURCE_DIR}/data/opp/OPP1.RES)
# A cross build's maker may not run on the build machine, and the tree's data
# is the native build's: the cross check runs its maker into a folder of its own.
if(NOT CMAKE_CROSSCOMPILING)
  add_custom_command(
    OUTPUT ${YELK_SAMPLE_DATA_FILES}
    COMMAND make_sample_data ${PROJECT_SOURCE_DIR}
    DEPENDS make_sample_data
    COMMENT "Writing the classic sample set into data/"
    VERBATIM)
  add_custom_target(sample_data ALL DEPENDS ${YELK_SAMPLE_DATA_FILES})
endif()
