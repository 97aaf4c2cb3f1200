#pragma once
// A custom vehicle body of the custom-track scene (an entry of its "veh"
// object), kept in the World's custom-body map keyed by car id.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rivlox {

// Per-wheel arrays of a car state hold this many wheels; a body's wheel
// count and slot numbers are held to them when the scene is read.
inline constexpr int kMaxBodyWheels = 8;

// One wheel of a custom body; keys as in the scene.
struct VehicleWheel {
    double lon = 0.0;        // "lon": longitudinal position, m, forward positive
    double lat = 0.0;        // "lat": lateral position, m, to the left positive
    double x = 0.0;          // "x"
    double z = 0.0;          // "z"
    double R = 8.0;          // "R"
    double w = 6.0;          // "w"
    double r = 0.9;          // "r"
    double drive = 0.0;      // "drive": drive weight
    double brake = 0.0;      // "brake": brake weight
    std::uint8_t steer = 0;  // "steer"
    std::uint8_t hb = 0;     // "hb": handbrake
    std::int32_t slot = 0;   // "slot"
};

// One edge of a body's support polygon: wheels i and j, the outward unit
// normal (nx longitudinal, ny lateral) and the edge's distance d from the
// body's origin along it.
struct SupportEdge {
    std::int32_t i = 0;
    std::int32_t j = 0;
    double nx = 0.0;
    double ny = 0.0;
    double d = 0.0;
};

// The roll-over model's view of a body, derived once from its wheels: the
// wheels' (lon, lat) points in wheel order, the support edges and the static
// load share of each wheel. Every ordered pair of wheels is an edge
// candidate, so 8 wheels give at most 56 edges.
struct BodySupport {
    bool built = false;
    std::int32_t pointCount = 0;
    std::array<std::array<double, 2>, kMaxBodyWheels> points{};  // lon, lat
    std::int32_t edgeCount = 0;
    std::array<SupportEdge, kMaxBodyWheels*(kMaxBodyWheels - 1)> edges{};
    std::array<double, kMaxBodyWheels> loadShares{};
};

struct VehicleDef {
    std::string id;
    std::int32_t N = 4;                // wheel count
    std::vector<std::int32_t> slots;   // "slots": for record wheel k, the body wheel it maps to
    std::vector<VehicleWheel> wheels;  // "wheels"
    double L = 0.0;                    // wheelbase, m
    double gyr = 0.0;                  // yaw radius, m
    double kg = 0.0;                   // mass
    double mu = 0.0;                   // grip factor
    double h = 0.0;                    // centre-of-gravity height, m
    double scale = 0.0;                // fine units per body unit / 64; 25 when 0 or NaN
    std::array<double, 2> cgJ{};       // centre of gravity, lateral then longitudinal, 1/64 model units
    std::array<double, 2> poseM{};     // "pose"."m": offset of the body origin
    std::vector<double> wf;            // "pose"."wf": per-wheel weights of the heading and pitch
    std::vector<double> wx;            // "pose"."wx": per-wheel weights of the roll
    BodySupport support;               // derived when the scene is read
};

}  // namespace rivlox
