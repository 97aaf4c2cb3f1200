// The classic car movement of one sub-step: crash mode, wheel points, the
// order of the phases.
#include <cmath>

#include "classic/classic_move.hpp"
#include "classic/classic_move_state.hpp"
#include "classic/classic_scene_link.hpp"
#include "classic/classic_surface.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

// Moves one car through one sub-step. move_car gathers the old pose, the step length, the car
// matrix and the wheel points into a MoveCarState, which run_wheel_passes and then run_body_checks
// work on; the new pose is read from that state only after both. car_collisions comes last and
// receives the old and new pose together, so the old one is copied out of the car before anything
// moves. The two small converters turn doubles into 32-bit integers.
std::int32_t to_int32(double v) { return std::int32_t(js_to_uint32(v)); }

std::int32_t classic_int(double v) { return js_floor_to_int32(v); }

void move_car(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const double share = ctx.dt;
    const int fps = ctx.fps, simBlock = ctx.block;
    MoveCarState s(ctx);
    const Image& mem = world.memory;

    // Crash mode.
    s.row = crash_level(world.phys.crash);
    // A null row means no crash mode: immune then stays false without the row being read, and the
    // wall timer below is not run down.
    s.modeValid = s.row != nullptr;
    s.immune = s.modeValid && s.row->immune != 0;

    // Wall timer of this car.
    double& timer = world.impactHoldOff[world.currentCar];
    // timer is a reference into the world, so this counts down the stored value; a remainder of
    // 0.2 with a share of 0.5 stops at 0.
    if (s.modeValid && timer > 0) timer = js_max(0, timer - share);

    // The old pose and point sets.
    CarPoseChange pose;
    pose.oldPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    pose.oldHeading = car.carAngles[0];
    pose.oldPitch = car.carAngles[1];
    pose.oldRoll = car.carAngles[2];
    const CarPoints saved = save_car_points(car);
    pose.savedWheelPoints = saved.wheelVec116;
    pose.savedCornerPoints = saved.wheelVec140;
    pose.savedWheelPointCount = saved.count;

    // Front steer share.
    const double w = car.car_sumSurfAllWheels != 0 ? car.car_40MfrontWhlAngle * 0.25 : 0;

    // Step distance.
    const double d = fps == 10 ? 7680 : 15360;
    // The divisor is halved at 10 fps, so a step there covers twice the distance: car_speed2 of
    // 7680 and a share of 1 give 1408, against 704 at other rates.
    s.e = car.car_speed2 * 1408 / d * share;

    // The car matrix and the pseudo gravity.
    rotation_from_car_angles(s.M, -car.carAngles[2], -car.carAngles[1], -car.carAngles[0], 0);
    // A level car gets a positive zero outright, since the formula negates its sum and could turn
    // a zero into -0.0.
    if (car.carAngles[1] == 0 && car.carAngles[2] == 0) {
        car.car_pseudoGravity = +0.0;
    } else {
        car.car_pseudoGravity = -(0 * s.M[1] + 0 * s.M[4] + 130 * s.M[7]);
    }

    // Yaw pre-rotation.
    double yaw[9];
    const bool hasYaw = car.car_angle_z != 0;
    // yaw is filled only under hasYaw, so every later use must test the same flag.
    if (hasYaw) rotation_from_car_angles(yaw, 0, 0, (-car.car_angle_z) * share, 0);

    // Upside down.
    if (car.car_sumSurfAllWheels != 0 && 30000 * s.M[4] + 0 * s.M[1] + 0 * s.M[7] < 0) {
        if (car.car_speed2 > 7680) {
            s.lift = +192;
            s.kick = apply_matrix(s.M, 0, share * -192, 0);
        } else {
            s.lift = -192;
        }
    }

    // Wheel count.
    s.body = car.customBody ? classic_custom_body(world, car) : nullptr;
    s.n = s.body ? classic_body_wheel_count(*s.body) : 4;

    // Wheel points.
    for (int i = 0; i < s.n; ++i) {
        double lx, lz;
        if (s.body) {
            lx = classic_body_wheel(*s.body, i).x;
            lz = classic_body_wheel(*s.body, i).z;
        } else {
            const DsRecord<Point3> wheel = ds_record_at<SimBlock>(simBlock)[sim_block::kWheels[i]];
            lx = ds_get(mem, wheel[point3::kX]);
            lz = ds_get(mem, wheel[point3::kZ]);
        }
        // With wheelWord84 at 0 the wheel sits at -384; a lift of -192 brings it to -192, while
        // the positive lift of the fast case leaves it alone.
        double ly = -(car.wheelWord84[i] + 384);
        if (s.lift < 0) ly = ly - s.lift;
        if (s.body && car.tipContactState == 2) ly = ly - car.tipLift[i];
        if (hasYaw) {
            const Vec3 v = apply_matrix(yaw, lx, ly, lz);
            lx = v.x, ly = v.y, lz = v.z;
        }
        s.P[i] = Vec3{lx * s.M[0] + ly * s.M[3] + lz * s.M[6] + car.carPosition[0],
                      lx * s.M[1] + ly * s.M[4] + lz * s.M[7] + car.carPosition[1],
                      lx * s.M[2] + ly * s.M[5] + lz * s.M[8] + car.carPosition[2]};
        // P0 keeps the point before the step and P goes on to the moved one; with s.e at 0 both
        // stay equal.
        s.P0[i] = s.P[i];
        if (s.e != 0) {
            // A custom body marks its steered wheels itself; otherwise they are the first two.
            const bool steered = s.body ? classic_body_wheel(*s.body, i).steer != 0 : i < 2;
            const double h = (w != 0 && steered) ? car.car_wheelAngle - w : car.car_wheelAngle;
            world.probeValuesA[i] = h;
            if (world.probeCounts[0] < i + 1) world.probeCounts[0] = i + 1;
            const Vec3 step = element_point_transform(world, car, s.M, -1, s.e, h);
            s.P[i] = Vec3{s.P[i].x + step.x, s.P[i].y + step.y, s.P[i].z + step.z};
        }
    }

    // Impact records and wall accumulators start empty (constructor).
    // Track-shape mode.
    s.shapeMode = world.phys.cyOn && world.phys.tm && world.currentCar == 0 && ds_get(mem, ds::kFloatWorld) != 2;
    if (s.shapeMode) {
        // The contact values are set to 1.0 only on entering state 2, so later sub-steps in this
        // mode don't overwrite them. Leaving the mode sets state 1, which makes the next entry
        // start afresh.
        if (car.wheelContactState != 2) {
            car.wheelContactState = 2;
            car.wheelContactCount = s.n;
            for (double& f : car.wheelContact) f = 1.0;
        }
    } else {
        car.wheelContactState = 1;
    }

    // The wheel passes, then the body checks and the pose.
    run_wheel_passes(s);
    run_body_checks(s);

    // The bounce turn of a wall contact.
    double heading = s.newHeading;
    // NaN compares unequal to 0, so it needs its own test to keep it out of the heading.
    if (s.bounceTurn != 0 && !std::isnan(s.bounceTurn)) {
        // fmod keeps the sign of its dividend, hence the added 1024 and second fmod: -50 becomes
        // 974, and the result lies in [0, 1024).
        heading = std::fmod(1024 + std::fmod(s.bounceTurn + heading, 1024), 1024);
    }

    // Collisions and the write-back.
    pose.newPosition = s.newPosition;
    pose.newHeading = heading;
    pose.newPitch = s.newPitch;
    pose.newRoll = s.newRoll;
    car_collisions(ctx, pose);
}

}  // namespace rivlox
