#pragma once
// How a car's pose is computed from the car state, the last sub-step pose and
// the four wheel contact points.

#include <array>
#include <vector>

#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "rivlox/car_pose.hpp"
#include "rivlox/step_records.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Least-squares weights of a custom body's first four wheel slots: applied to
// the wheels' world points, `a` gives the change of position per unit of the
// body's z (forward) and `b` per unit of its x (right).
using PoseWeights = std::array<double, 4>;

// Weights of a body with at least 3 wheels and 4 usable slots; false when
// there is no body or the slots are unusable or degenerate.
bool custom_body_weights(const VehicleDef* body, PoseWeights& a, PoseWeights& b);

// Axes from four wheel points (front left, front right, rear right, rear
// left by default). False, with the outputs untouched, when degenerate.
bool pose_axes(const std::array<Vec3, 4>& p, const PoseWeights* a, const PoseWeights* b, Vec3& right, Vec3& up,
               Vec3& forward);

// The pose of a car, starting from the stored pose: fields the computation
// does not reach keep the stored values.
CarPose make_car_pose(const CarPose& stored, const CarState& car, const std::vector<SubStepPose>& poses,
                      const std::array<Vec3, 4>& wheelPoints, const VehicleDef* body);

}  // namespace rivlox
