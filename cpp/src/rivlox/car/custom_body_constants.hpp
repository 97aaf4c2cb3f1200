#pragma once
// The lengths of a custom body that the models divide or scale by. A
// wheelbase or yaw radius that is zero, negative or no number takes the
// default body's value (a body without them would turn infinitely fast);
// the scale does so when it is 0 or NaN.

#include <cmath>

#include "records/vehicle_def.hpp"

namespace rivlox {

// The default body's wheelbase, yaw radius and scale.
inline constexpr double kDefaultBodyWheelbase = 1.0;
inline constexpr double kDefaultBodyYawRadius = 0.8;
inline constexpr double kDefaultBodyScale = 25.0;

// "L": the wheelbase in m.
inline double body_wheelbase(const VehicleDef& body) { return body.L > 0 ? body.L : kDefaultBodyWheelbase; }
// "gyr": the yaw radius in m.
inline double body_yaw_radius(const VehicleDef& body) { return body.gyr > 0 ? body.gyr : kDefaultBodyYawRadius; }
// "scale": fine units per body unit / 64; 25 when 0 or NaN.
inline double body_scale(const VehicleDef& body) {
    return (body.scale == 0 || std::isnan(body.scale)) ? kDefaultBodyScale : body.scale;
}

}  // namespace rivlox
