#pragma once
// A custom vehicle body of the custom-track scene (an entry of its "veh"
// object), kept in the World's custom-body map keyed by car id.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rivlox {

// One wheel of a custom body; keys as in the scene.
struct VehicleWheel {
    double lon = 0.0;       // "lon": longitudinal position, m
    double lat = 0.0;       // "lat": lateral position, m
    double x = 0.0;         // "x"
    double z = 0.0;         // "z"
    double R = 8.0;         // "R"
    double w = 6.0;         // "w"
    double r = 0.9;         // "r"
    double drive = 0.0;     // "drive": drive weight
    double brake = 0.0;     // "brake": brake weight
    std::uint8_t steer = 0; // "steer"
    std::uint8_t hb = 0;    // "hb": handbrake
    std::int32_t slot = 0;  // "slot"
};

struct VehicleDef {
    std::string id;
    std::int32_t N = 4;                  // wheel count
    std::vector<std::int32_t> slots;     // "slots"
    std::vector<VehicleWheel> wheels;    // "wheels"
    double L = 0.0;                      // wheelbase, m
    double gyr = 0.0;                    // yaw radius, m
    double kg = 0.0;                     // mass
    double mu = 0.0;                     // grip factor
    double h = 0.0;                      // height
    double scale = 0.0;
    std::array<double, 2> cgJ{};         // centre of gravity, lateral then longitudinal, 1/64 model units
    std::vector<double> pose;            // "pose"
    std::vector<double> wf;              // "wf"
    std::vector<double> loadShares;      // static load share per wheel, derived by the loader
};

}  // namespace rivlox
