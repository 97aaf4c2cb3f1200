#pragma once
// The roll-over model of a custom vehicle body.
//
// A custom body stands on the polygon of its wheels' (lon, lat) points. The
// load of the body is spread over its wheels by a least-squares plane
// through the wheel points that puts the body's load point (where gravity
// and the inertial load meet the ground) at height 1; when the inertial load
// moves that point outside the polygon, the body tips about one support edge
// and all its load goes to that edge's two wheels. A body that tips past
// the edge's balance angle by more than 0.35 rad has rolled over: the
// classic car logic crashes the car. Angles in radians, accelerations in
// m/s^2, the longitudinal coordinate first.

#include <array>
#include <cstddef>
#include <optional>

#include "records/vehicle_def.hpp"

namespace rivlox {

struct World;
struct CarState;

// Least-squares plane value = c0 + c1 u + c2 v through `count` points (u, v)
// taking the value 1 in the mean and the target's moments: solves
// [[n, Su, Sv], [Su, Suu, Suv], [Sv, Suv, Svv]] c = (1, tu, tv) and writes
// (c1 u_i + c0) + c2 v_i for each point. With no points nothing is written.
void fit_plane_least_squares(const std::array<double, 2>* points, int count, double tu, double tv, double* values);

// The support polygon and static load shares of a body: its first N wheels'
// (lon, lat) points (a wheel the list lacks stands at the origin), every
// ordered pair (i, j) whose outward side has no other point more than 1e-9
// beyond it, and the plane fit at the origin with every share at least 0.01,
// normalised to a sum of 1.
BodySupport build_body_support(const VehicleDef& body);

// The body's support: its own when the scene load derived it, else derived
// into `scratch`.
const BodySupport& body_support(const VehicleDef& body, std::optional<BodySupport>& scratch);

// The body's wheel count held to the 8 entries of the per-wheel arrays.
int body_wheel_count(const VehicleDef& body);

}  // namespace rivlox
