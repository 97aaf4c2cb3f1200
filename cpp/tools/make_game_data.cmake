# The game's data set: built by make_game_data from the classic sample set
# (which make_sample_data writes first) into the repository as part of every
# build. Generated files, not kept in git; data/README.md describes them.
file(GLOB YELK_GAME_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/game_data/*.cpp)
target_sources(make_game_data PRIVATE ${YELK_GAME_DATA_SOURCES})
# The element meshes of the built-in shapes are the core's own shape meshes.
target_link_libraries(make_game_data PRIVATE rivlox_internal)

set(YELK_GENERATED_DATA ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Generated/YelkData)
set(YELK_GAME_DATA_FILES
  ${YELK_GENERATED_DATA}/meshes.json
  ${YELK_GENERATED_DATA}/collmesh.json
  ${YELK_GENERATED_DATA}/manifest.json
  ${YELK_GENERATED_DATA}/catalog.json
  ${YELK_GENERATED_DATA}/wheels.json
  ${YELK_GENERATED_DATA}/track_OKRUH.json
  ${YELK_GENERATED_DATA}/track_VELKA.json
  ${YELK_GENERATED_DATA}/track_PORUCHA.json
  ${YELK_GENERATED_DATA}/track_TEST.json
  ${YELK_GENERATED_DATA}/track_SKOK.json
  ${YELK_GENERATED_DATA}/car_ZUBR.json
  ${YELK_GENERATED_DATA}/car_SRNA.json
  ${YELK_GENERATED_DATA}/car_OREL.json
  ${PROJECT_SOURCE_DIR}/data/start/TEST.mem
  ${PROJECT_SOURCE_DIR}/data/start/TEST.layer.json
  ${PROJECT_SOURCE_DIR}/data/start/OKRUH.mem
  ${PROJECT_SOURCE_DIR}/data/start/OKRUH.layer.json
  ${PROJECT_SOURCE_DIR}/data/start/OKRUH_SRNA.mem
  ${PROJECT_SOURCE_DIR}/data/start/OKRUH_SRNA.layer.json
  ${PROJECT_SOURCE_DIR}/data/start/VELKA.mem
  ${PROJECT_SOURCE_DIR}/data/start/VELKA.layer.json
  ${PROJECT_SOURCE_DIR}/data/start/VELKA_ZUBR.mem
  ${PROJECT_SOURCE_DIR}/data/start/VELKA_ZUBR.layer.json
  ${PROJECT_SOURCE_DIR}/data/objprops.json
  ${PROJECT_SOURCE_DIR}/data/credits/yelk_logo.png
  ${PROJECT_SOURCE_DIR}/data/credits/quorel_logo.png
  ${PROJECT_SOURCE_DIR}/web/carmodfix.json
  ${PROJECT_SOURCE_DIR}/web/sfxdata.js
  ${PROJECT_SOURCE_DIR}/yelkdata.index)
# The index lists the sizes of the language tables and the reference replays
# too, so a change of those makes the set again.
file(GLOB YELK_INDEXED_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/lang/*.json ${PROJECT_SOURCE_DIR}/data/replays/* ${PROJECT_SOURCE_DIR}/data/*.md)
# Made from the sample set's files, whose rule make_sample_data.cmake adds:
# the command is set up once every fragment of the folder is read.
function(yelk_game_data_rules)
  if(CMAKE_CROSSCOMPILING)
    return()  # as the sample set: the cross check runs the maker itself
  endif()
  add_custom_command(
    OUTPUT ${YELK_GAME_DATA_FILES}
    COMMAND make_game_data ${PROJECT_SOURCE_DIR}
    DEPENDS make_game_data ${YELK_SAMPLE_DATA_FILES} ${YELK_INDEXED_FILES}
    COMMENT "Writing the game data set (generated data folder, start snapshots, scenery, sounds, logos)"
    VERBATIM)
  add_custom_target(game_data ALL DEPENDS ${YELK_GAME_DATA_FILES})
  if(TARGET sample_data)
    add_dependencies(game_data sample_data)
  endif()
endfunction()
cmake_language(DEFER CALL yelk_game_data_rules)
