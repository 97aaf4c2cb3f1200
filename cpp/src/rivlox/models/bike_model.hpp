#pragma once
// The motorbike dynamics of a JSON-defined bike: its parameters (the value
// type of the World's JSON-bike map), the result of its ground-contact
// callback, and the model itself.
//
// The bike dynamics proper are not part of this build yet: `BikeModel` holds
// what the World, the session and the keyframes rely on (parameters, state,
// position, the callback), and its operations have their least bodies.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Parameters of one bike, read from an entry of the scene's "bikes" object.
struct BikeParams {
    std::vector<std::array<double, 2>> torqueCurve;  // (rpm, torque) points
    std::vector<double> gears;                       // gear ratios
};

// Result of the ground-contact callback. The bike models reset it before each
// call: normal (0, 1, 0), surface 1, everything else zero.
struct BikeHit {
    bool hit = false;  // ground found
    Vec3 point{};      // metres
    Vec3 normal{0.0, 1.0, 0.0};
    std::int32_t surface = 1;
    bool obstacleHit = false;  // a wall or solid contact found
    bool obstacleTwoSided = false;
    Vec3 obstaclePoint{};  // metres
    Vec3 obstacleNormal{};
};

using BikeContactFn = std::function<bool(const Vec3& point, const Vec3& up, BikeHit& hit)>;

struct BikeModel {
    BikeParams params;
    std::vector<double> state;  // the model's own state values
    Vec3 pos{};                 // position, metres
    BikeContactFn contact;      // bound to the World that owns the model

    // Reads the parameters of one "bikes" entry; keys missing keep defaults.
    static void read_params(const Json& entry, BikeParams& out);
    // The state as a list of doubles: the pose, then seven values per wheel.
    void get_state(std::vector<double>& out) const;
};

}  // namespace rivlox
