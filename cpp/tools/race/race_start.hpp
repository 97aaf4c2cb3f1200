#pragma once
// Starting a race on the core from the data root.
//
// A core start assembles the start image from the base image
// data/start/DEFAULT.mem, the track data/tracks/<track>.TRK, the car
// CAR<id>.RES (orig/ first, else data/cars/) and, with an opponent,
// data/opp/OPP<n>.RES and the opponent car's resource, through the core's
// `track_setup`; the layer is data/start/<track>.layer.json, else
// data/start/DEFAULT.layer.json, else empty. A snapshot start reads a saved
// start image data/start/<track>.mem with its <track>.layer.json instead.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/image.hpp"
#include "rivlox/session.hpp"

namespace race {

// The sample set's cars: the player's default and the opponent's.
inline constexpr const char* kDefaultTrack = "OKRUH";
inline constexpr const char* kDefaultCar = "ZUBR";
inline constexpr const char* kDefaultOpponentCar = "SRNA";

struct RaceRequest {
    std::string track = kDefaultTrack;   // 1 to 8 characters
    std::string car = kDefaultCar;       // exactly 4 characters
    bool manual = false;
    std::int32_t opponent = 0;           // 1 or more: race against OPP<n>.RES
    std::string oppCar = kDefaultOpponentCar;
    std::int32_t setupByte11 = 0;        // passed through into set-up byte 11
};

struct RaceStart {
    rivlox::Image image;                 // the start image
    std::string layer;                   // the layer JSON text
    std::vector<std::uint8_t> track;     // the .TRK bytes (what a replay stores)
};

// Builds the start data of a core start. False with `error` holding the
// reason (the unreadable file, or the track set-up's refusal with its code).
bool build_race_start(const std::string& root, const RaceRequest& request, RaceStart& out, std::string& error);

// The path of a car's resource: orig/CAR<id>.RES when it exists, else
// data/cars/CAR<id>.RES.
std::string find_car_file(const std::string& root, const std::string& car);

// "start jádra OKRUH / ZUBR[ ruční][ + soupeř OPP1 v SRNA]": the label of a
// core start in reports.
std::string core_start_label(const RaceRequest& request);

}  // namespace race
