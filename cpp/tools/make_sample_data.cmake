# The classic sample set: built by make_sample_data into the repository's
# data/ folder as part of every build (the files are generated, not kept in
# git).
target_sources(make_sample_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/base_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/car_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/classic_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/demo_tracks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/fixed_math.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/image_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/sample_set.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_data/track_pieces.cpp)

set(YELK_SAMPLE_DATA_FILES
  ${PROJECT_SOURCE_DIR}/data/start/DEFAULT.mem
  ${PROJECT_SOURCE_DIR}/data/tracks/OKRUH.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/VELKA.TRK
  ${PROJECT_SOURCE_DIR}/data/tracks/PORUCHA.TRK
  ${PROJECT_SOURCE_DIR}/data/cars/CARZUBR.RES
  ${PROJECT_SOURCE_DIR}/data/cars/CARSRNA.RES
  ${PROJECT_SOURCE_DIR}/data/opp/OPP1.RES)
add_custom_command(
  OUTPUT ${YELK_SAMPLE_DATA_FILES}
  COMMAND make_sample_data ${PROJECT_SOURCE_DIR}
  DEPENDS make_sample_data
  COMMENT "Writing the classic sample set into data/"
  VERBATIM)
add_custom_target(sample_data ALL DEPENDS ${YELK_SAMPLE_DATA_FILES})
