#pragma once
// How the classic routines read the custom scene and the custom vehicle body
// of a World. Internal to the core: every value has a safe fallback, so a
// short or missing scene list never makes a routine read past its end.

#include <cstdint>

#include "classic/classic_services.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/world.hpp"
#include "scene/piece_surface.hpp"

namespace rivlox {

inline bool classic_has_custom_scene(const World& world) { return bool(world.customScene); }

// The piece index of a tile key (row * 30 + column), -1 without one.
inline int classic_custom_piece_at(const World& world, int key) {
    if (!world.customScene) return -1;
    const auto it = world.customScene->tiles.find(key);
    return it == world.customScene->tiles.end() ? -1 : it->second;
}

// A custom terrain grid is loaded.
inline bool classic_custom_terrain_active(const World& world) {
    return world.terrainGrid && !world.terrainGrid->heights.empty();
}

inline const VehicleDef* classic_custom_body(const World& world, const CarState& car) {
    return custom_body_of(world, car);
}

// Wheel count of a body, at most the 8 wheels a car state has room for.
inline int classic_body_wheel_count(const VehicleDef& body) {
    const int n = body.N < 0 ? 0 : body.N;
    return n > 8 ? 8 : n;
}

inline VehicleWheel classic_body_wheel(const VehicleDef& body, int i) {
    if (i < 0 || std::size_t(i) >= body.wheels.size()) return VehicleWheel{};
    return body.wheels[std::size_t(i)];
}

// The wheel slot of record wheel k (0 .. 3).
inline int classic_body_record_slot(const VehicleDef& body, int k) {
    if (k < 0 || std::size_t(k) >= body.slots.size()) return k;
    return body.slots[std::size_t(k)];
}

// Per-wheel weights of the pose of a custom body: A from "pose"."wf" (heading
// and pitch), B from "pose"."wx" (roll); a wheel past the end of a list
// weighs 0. The origin offset is "pose"."m".
inline double classic_body_pose_weight_a(const VehicleDef& body, int i) {
    if (i < 0 || std::size_t(i) >= body.wf.size()) return 0.0;
    return body.wf[std::size_t(i)];
}
inline double classic_body_pose_weight_b(const VehicleDef& body, int i) {
    if (i < 0 || std::size_t(i) >= body.wx.size()) return 0.0;
    return body.wx[std::size_t(i)];
}
inline double classic_body_origin_x(const VehicleDef& body) { return body.poseM[0]; }
inline double classic_body_origin_z(const VehicleDef& body) { return body.poseM[1]; }

// The forward speed after an impact (m/s), marked present.
inline void classic_set_impact_speed(CarState& car, double v) {
    car.forwardSpeed.set = true;
    car.forwardSpeed.value = v;
}

// Takes up a roll-over of a custom body: when the flag is set and its value a
// number other than 0, the value becomes 0 (the flag stays) and true is returned.
inline bool classic_take_tip_over(CarState& car) {
    if (!car.tipOver.set || car.tipOver.value == 0 || car.tipOver.value != car.tipOver.value) return false;
    car.tipOver.value = 0;
    return true;
}

}  // namespace rivlox
