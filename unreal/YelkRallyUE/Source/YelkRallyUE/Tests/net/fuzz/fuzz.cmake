# fuzz_net_wire: the online wire's fuzz target. The fuzz tree builds neither
# the engine stand-in nor the game modules, so this target compiles the
# stand-in modules and game-module sources it needs itself, under that tree's
# sanitizers, and lands beside the core's fuzz targets (build/fuzz/cpp) with
# its seed corpus in cpp/fuzz/corpus/net_wire.
set(YELK_NET_FUZZ_GAME_DIR ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Source/YelkRallyUE)
set(YELK_NET_FUZZ_STANDIN_DIR ${PROJECT_SOURCE_DIR}/engine-standin)
include(${YELK_NET_FUZZ_STANDIN_DIR}/cmake/YelkGenerated.cmake)
file(GLOB YELK_NET_FUZZ_STANDIN_SOURCES CONFIGURE_DEPENDS
  ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Private/*.cpp ${YELK_NET_FUZZ_STANDIN_DIR}/Json/Private/*.cpp)
file(GLOB YELK_NET_FUZZ_GAME_SOURCES CONFIGURE_DEPENDS
  ${YELK_NET_FUZZ_GAME_DIR}/Crypto/*.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkSecureUdp*.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkCarStateRecord.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkCarHistory.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkLobbyJson.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkLobbyRecords.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkServerText.cpp
  ${YELK_NET_FUZZ_GAME_DIR}/Common/YelkDataName.cpp)
add_executable(fuzz_net_wire ${CMAKE_CURRENT_LIST_DIR}/fuzz_net_wire.cpp
  ${YELK_NET_FUZZ_STANDIN_SOURCES} ${YELK_NET_FUZZ_GAME_SOURCES})
target_include_directories(fuzz_net_wire PRIVATE
  ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Public ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Private
  ${YELK_NET_FUZZ_STANDIN_DIR}/Json/Public ${YELK_NET_FUZZ_GAME_DIR})
target_link_libraries(fuzz_net_wire PRIVATE yelk_generated_headers)
target_compile_definitions(fuzz_net_wire PRIVATE CORE_API= JSON_API= YELKRALLYUE_API=)
target_compile_features(fuzz_net_wire PRIVATE cxx_std_20)
yelk_generated_headers_for(${YELK_NET_FUZZ_STANDIN_DIR}/Core/Public)
target_compile_options(fuzz_net_wire PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_net_wire PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_net_wire PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)

# fuzz_drive_script: the online automation's drive-script reader, compiled
# the same way from the stand-in's Core and the driver's own source; seeds in
# cpp/fuzz/corpus/drive_script.
set(YELK_DRIVE_FUZZ_CORE_DIR ${PROJECT_SOURCE_DIR}/unreal/YelkRallyUE/Source/YelkCore)
file(GLOB YELK_DRIVE_FUZZ_STANDIN_SOURCES CONFIGURE_DEPENDS ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Private/*.cpp)
add_executable(fuzz_drive_script ${CMAKE_CURRENT_LIST_DIR}/fuzz_drive_script.cpp
  ${YELK_DRIVE_FUZZ_STANDIN_SOURCES} ${YELK_NET_FUZZ_GAME_DIR}/Net/YelkNetDriver.cpp)
target_include_directories(fuzz_drive_script PRIVATE
  ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Public ${YELK_NET_FUZZ_STANDIN_DIR}/Core/Private
  ${YELK_NET_FUZZ_STANDIN_DIR}/CoreUObject/Public ${YELK_NET_FUZZ_GAME_DIR} ${YELK_DRIVE_FUZZ_CORE_DIR})
target_link_libraries(fuzz_drive_script PRIVATE yelk_generated_headers)
target_compile_definitions(fuzz_drive_script PRIVATE CORE_API= COREUOBJECT_API= YELKCORE_API= YELKRALLYUE_API=)
target_compile_features(fuzz_drive_script PRIVATE cxx_std_20)
yelk_generated_headers_for(${YELK_DRIVE_FUZZ_CORE_DIR})
target_compile_options(fuzz_drive_script PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(fuzz_drive_script PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_drive_script PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/cpp)
