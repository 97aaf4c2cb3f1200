// The end of a sub-step of the full-hitch trailer: the time the car model
// left over, the classic opponent, holding still, telemetry, the hitch load
// and the display pose.
#include <cmath>
#include <cstddef>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_opponent.hpp"
#include "trailer/trailer_vec.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

namespace {

using trailer::dot;
using trailer::scale;
using trailer::sub;

// What the car model did not step, a towing body moving at the car's
// classic velocity steps: immovable, so the car's speeds stay as they are.
void step_remainder(World& world, CarState& car) {
    TowState& tow = world.tow;
    if (!(tow.timeDone < tow.subStepTime - 1e-9)) return;
    const double speed = car.car_speed2 * kMetresPerSecondPerSpeed;
    const double a = car.car_wheelAngle * kClassicAngleToRad;
    double forward = quick_cos(a) * speed;
    double lateral = quick_sin(a) * speed;
    const OptDouble& yaw = car.yawRate;
    double yawRate = (yaw.set && !std::isnan(yaw.value) && yaw.value != 0) ? yaw.value : 0.0;
    const double crash = car.car_crashBmpFlag;
    if ((crash != 0 || std::isnan(crash)) && !world.phys.wreck) forward = lateral = yawRate = 0;

    tow.towRotation = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
    tow.towPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    trailer_hitch_solver(world, car, forward, lateral, yawRate, nullptr, 0.0, tow.subStepTime - tow.timeDone, 1.0, 1.0,
                         1);
}

// A trailer standing on both wheels behind a car at rest does not creep: its
// drift below 0.2 m/s across its up axis and its spin about it go.
void hold_still(CarState& car) {
    if (!(car.car_speed2 < 1) || !car.trailerWheelDown[0] || !car.trailerWheelDown[1]) return;
    const Vec3 Y = quat_rotate(car.trailerRot, Vec3{0.0, 1.0, 0.0});
    const double u = dot(car.trailerVel, Y);
    const Vec3 drift = sub(car.trailerVel, scale(Y, u));
    if (!(std::sqrt(dot(drift, drift)) < 0.2)) return;
    car.trailerVel = scale(Y, u);
    car.trailerAngVel = sub(car.trailerAngVel, scale(Y, dot(car.trailerAngVel, Y)));
}

void write_telemetry(const World& world, CarState& car) {
    const TowState& tow = world.tow;
    car.trailerAngle = tow.hitchAngles[0];
    car.trailerPitch = tow.hitchAngles[1];
    car.trailerRoll = tow.hitchAngles[2];
    car.trailerYawRate = -car.trailerAngVel.y;
    car.trailerWheelLoadState = 2;
    car.trailerSlideState = 2;
    car.trailerSurfaceState = 2;
    for (std::size_t j = 0; j < 2; ++j) {
        car.trailerWheelLoad[j] = tow.wheelLoads[j] * tow.gripGravity / tow.gravity;
        car.trailerSliding[j] = tow.wheelDown[j] != 0 && tow.wheelSkid[j] != 0;
        car.trailerSurface[j] = tow.wheelDown[j] != 0 ? double(tow.wheelProbes[j].surface) : 0.0;
    }
}

// The vertical force on the hitch over the sub-step, smoothed over 0.1 s;
// the chassis model carries the hitch itself.
void update_hitch_load(const World& world, CarState& car, double mass) {
    const TowState& tow = world.tow;
    if (tow.chassisSubStep) {
        car.hitchLoad = OptDouble{};
        return;
    }
    double F = tow.hitchLift / js_max(1e-6, tow.subStepTime) * tow.gripGravity / tow.gravity;
    F = js_max(mass * -0.3 * kGravity, js_min(mass * 0.6 * kGravity, F));
    const OptDouble& load = car.hitchLoad;
    const double old = (load.set && !std::isnan(load.value) && load.value != 0) ? load.value : 0.0;
    car.hitchLoad = OptDouble{true, old + js_min(1, tow.subStepTime / 0.1) * (F - old)};
}

void write_display_pose(World& world, const CarState& car, const TrailerMass& m) {
    const Vec3 origin = sub(car.trailerPos, quat_rotate(car.trailerRot, m.centre));
    world.trailerPose = {trailer::divide(origin, 64), quat_rotate(car.trailerRot, Vec3{0.0, 0.0, 1.0}),
                         quat_rotate(car.trailerRot, Vec3{0.0, 1.0, 0.0})};
    world.trailerAngle = car.trailerAngle;
    world.trailerPoseValid = true;
}

}  // namespace

void step_trailer(World& world, CarState& car) {
    if (!car.trailerJointActive) return;
    step_remainder(world, car);
    trailer_against_opponent(world, car);
    hold_still(car);
    write_telemetry(world, car);
    const TrailerMass m = trailer_mass_properties(car);
    update_hitch_load(world, car, m.mass);
    write_display_pose(world, car, m);
    world.tow.probeValid = 0;
}

}  // namespace rivlox
