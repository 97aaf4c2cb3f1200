// The chassis model's copy check, and least bodies of the trailers and the
// full hitch model until those are built: the trailers stand at the car with the car's axes, and the hitch model
// moves the car as if nothing hung on it (mode 0 integrates the speeds with
// the given accelerations; the kinematic modes leave them).
#include "models/world_step_models.hpp"

#include <cstddef>

#include "models/trailer_hitch.hpp"
#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

bool chassis_copies_differ(const CarState& car) {
    // Compared as doubles: a NaN on either side counts as different.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(car.previousPosition[i] == car.carPosition[i])) return true;
        if (!(car.previousAngles[i] == car.carAngles[i])) return true;
    }
    return !(car.previousSpeed2 == car.car_speed2) || !(car.previousWheelAngle == car.car_36MwhlAngle);
}

void trailer_ground_probe(World&, CarState&, int, double, bool) {}

void step_trailer(World&, CarState&) {}

void trailer_step_simple(World&, CarState&, double, const double[9], const double[2]) {}

TrailerFrame trailer_pose(World&, const CarState&, const Vec3& carPosition, const double R[9], const double[2]) {
    return TrailerFrame{carPosition, Vec3{R[6], R[7], R[8]}, Vec3{R[0], R[1], R[2]}, Vec3{R[3], R[4], R[5]}};
}

void trailer_hitch_solver(World&, CarState&, double& forwardSpeed, double& lateralSpeed, double& yawRate,
                          const double* accel, double yawAccel, double dt, double, double, int mode) {
    if (mode != 0 || !accel) return;
    const double vx = forwardSpeed + (accel[0] + lateralSpeed * yawRate) * dt;
    const double vy = lateralSpeed + (accel[1] - forwardSpeed * yawRate) * dt;
    yawRate = yawRate + yawAccel * dt;
    forwardSpeed = vx;
    lateralSpeed = vy;
}

}  // namespace rivlox
