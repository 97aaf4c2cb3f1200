// The frame of one call of the chassis model: set-up, the reverse state and
// the longitudinal request the classic engine produced, the internal steps,
// and everything after them (snap, rest hold, world bounds, classic fields,
// classic collisions, re-synchronisation).
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "classic/classic_car.hpp"
#include "classic/classic_move.hpp"
#include "classic/classic_scene_link.hpp"
#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

using namespace chassis;

// Sign as the request rules use it: +1, -1, or the value itself for 0 and NaN.

// The description of the call, held to what the model can run: at most 8
// wheels (every per-wheel array has 8 entries) and a positive mass.
void build_description(Call& call) {
    CarState& car = call.car;
    call.body = car.customBody ? custom_body_of(call.world, car) : nullptr;
    build_vehicle_desc(call.world, call.desc, car, call.ctx.block, call.body);
    VehicleDesc& d = call.desc;
    if (d.wheelCount < 0) d.wheelCount = 0;
    if (d.wheelCount > kMaxWheels) d.wheelCount = kMaxWheels;
    if (!(d.mass > 0)) d.mass = VehicleDesc{}.mass;
    call.wheels = d.wheelCount;
    call.side = d.wheels[0].x < 0 ? -1.0 : 1.0;
}

// The classic engine's speed change as an acceleration, and what the pedals
// ask of it in the reverse state.
void reverse_and_request(Call& call) {
    CarState& car = call.car;
    const Vec3& v = car.chassisVelocity;
    const Vec3 F = quat_rotate(car.chassisOrientation, Vec3{0, 0, 1});
    const double w = (F.y * v.y + F.x * v.x) + F.z * v.z;
    call.w = w;
    call.v0 = v;
    call.omega0 = car.chassisAngularVelocity;
    const int p = call.ctx.inputBits & 3;
    call.pedals = p;

    // Reverse state.
    if (!call.floatWorld) {
        car.reversing = 0;
    } else if (w < -0.3) {
        car.reversing = 1;
    } else if (p == 2 && car.reversing != 1 && w < 0.4 && car.car_speed2 <= 128) {
        car.reversing = 1;
    } else if (w > 0.3) {
        car.reversing = 0;
    } else if (p == 1 && w > -0.05) {
        car.reversing = 0;
    }

    // Longitudinal request.
    const double speed0 = call.ctx.speed0;
    const double r3 = car_mass_with_driver(car, call.phys)[3];
    double a = (car.car_speed2 - speed0) * kSpeedUnit / call.dt * (car.car_speed2 > speed0 ? r3 : 1.0);
    const int st = car.reversing;
    bool brake = false;
    if (p == 2 && st != 1) {
        brake = true;
    } else if (st == 1 && p == 2) {
        a = w > -6.7 ? -3.0 : 0.0;
    } else if (st == 1 && p == 1) {
        a = js_min(1, 0.2 - (w + w)) * 9;
        brake = true;
    } else if (st == 1) {
        a = js_min(std::fabs(w) / call.dt, 0.4) * -js_sign(w);
    }
    if (std::isnan(a)) a = 0;
    call.a = a;
    call.brakeFlag = brake;
    call.driveFlag = !brake && (st == 1 ? -1.0 : 1.0) * a > 0;
}

// Steering, grip scale, camber and the driven weight of the call.
void tyre_setup(Call& call) {
    const PhysConfig& phys = call.phys;
    call.delta = (-call.car.car_steeringAngle * 0.25) / kUnitsPerRadian;
    const TyreGrip factors = tyre_grip_factors(phys.tyres);
    call.tf1 = factors.g0;
    call.tf2 = factors.g1;
    const double word = ds_get(call.world.memory, ds_record_at<SimBlock>(call.ctx.block)[sim_block::kGripScale]);
    call.gripScale = det_pow(word / 210, 0.15) * 0.00390625 * 1.25 * call.tf1;
    call.cLong = 1 - phys.cmb * 0.02;
    call.cLat = phys.cmb * 0.012 + 1;
    call.driven = 0;
    for (int i = 0; i < call.wheels; ++i) call.driven += call.desc.wheels[std::size_t(i)].drive;
}

// One internal step: forces, integration, contacts, landings.
void internal_step(Call& call) {
    CarState& car = call.car;
    call.ax = axes_of(car);
    call.force = Vec3{0, -call.desc.gravity * call.desc.mass, 0};
    call.torque = Vec3{};
    call.step = {};

    wheel_contacts(call);
    suspension(call);
    apply_downforce(call);
    apply_loads(call);
    if (call.driveMode && call.floatWorld) solve_drive_step(call);
    integrate(call);
    solve_contacts(call);
    trailer_step(call);
    record_landings(call);

    // A frozen start keeps only the forward motion.
    if (!call.floatWorld) {
        const Vec3 F = quat_rotate(car.chassisOrientation, Vec3{0, 0, 1});
        const Vec3& v = car.chassisVelocity;
        const double fv = (F.y * v.y + F.x * v.x) + F.z * v.z;
        car.chassisVelocity = Vec3{fv * F.x, fv * F.y, fv * F.z};
        car.chassisAngularVelocity = Vec3{};
    }
}

// The reference point held inside the world.
Vec3 world_bounds(Call& call, const Vec3& P0) {
    CarState& car = call.car;
    double xMin = 3840, xMax = 1962239, zMin = 3840, zMax = 1962239, yMin = 0;
    if (classic_custom_terrain_active(call.world)) {
        const TerrainGrid& t = *call.world.terrainGrid;
        xMin = zMin = -65536;
        xMax = (double(t.w) + 1) * 1024 * 64;
        zMax = (double(t.h) + 1) * 1024 * 64;
        yMin = -256000;
    }
    const Vec3 c{js_max(xMin, js_min(xMax, P0.x)), js_max(yMin, P0.y), js_max(zMin, js_min(zMax, P0.z))};
    if (c.x != P0.x || c.y != P0.y || c.z != P0.z) {
        Vec3& p = car.chassisPosition;
        p = Vec3{p.x + (c.x - P0.x), p.y + (c.y - P0.y), p.z + (c.z - P0.z)};
        if (c.y != P0.y && car.chassisVelocity.y < 0) car.chassisVelocity.y = 0;
    }
    return c;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool chassis_finite(const CarState& car) {
    const Quat& q = car.chassisOrientation;
    return finite(car.chassisPosition) && finite(car.chassisVelocity) && finite(car.chassisAngularVelocity) &&
           std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) && std::isfinite(q[3]);
}

}  // namespace

int chassis::wheels_in_contact(const Call& call) {
    int count = 0;
    for (int i = 0; i < call.wheels; ++i) count += call.step[std::size_t(i)].inContact ? 1 : 0;
    return count;
}

// A car at rest on its wheels keeps only its motion along its up axis.
void chassis::rest_hold(Call& call) {
    CarState& car = call.car;
    const int st = car.reversing, p = call.pedals;
    if (!call.floatWorld || wheels_in_contact(call) < call.wheels - 1 || p == 1 || (st == 1 && p == 2) ||
        !(std::fabs(call.a) < 0.5))
        return;
    const Vec3& U = call.ax.U;
    Vec3& v = car.chassisVelocity;
    Vec3& w = car.chassisAngularVelocity;
    const double vu = (U.y * v.y + U.x * v.x) + U.z * v.z;
    const Vec3 lat{v.x - vu * U.x, v.y - vu * U.y, v.z - vu * U.z};
    const double wu = (U.y * w.y + U.x * w.x) + U.z * w.z;
    if (std::sqrt((lat.y * lat.y + lat.x * lat.x) + lat.z * lat.z) < 0.3 && std::fabs(wu) < 0.1) {
        v = Vec3{vu * U.x, vu * U.y, vu * U.z};
        w = Vec3{w.x - wu * U.x, w.y - wu * U.y, w.z - wu * U.z};
    }
}

// Wheels on soft ground slow the motion across the up axis.
void chassis::soft_ground(Call& call) {
    int c4 = 0;
    for (int i = 0; i < call.wheels; ++i)
        if (call.step[std::size_t(i)].inContact && call.A[std::size_t(i)].surface == 4) ++c4;
    if (c4 <= 0) return;
    const double divisor = ds_get(call.world.memory, ds::kSlowdownDivisors[c4 < 4 ? c4 : 4]);
    // A divisor of 0 would make the speed infinite: it means no slowdown.
    if (divisor == 0) return;
    const double f = quick_pow(1 - 1 / divisor, call.ctx.dt);
    const Vec3& U = call.ax.U;
    Vec3& v = call.car.chassisVelocity;
    const double vu = (U.y * v.y + U.x * v.x) + U.z * v.z;
    v = Vec3{(v.x - vu * U.x) * f + vu * U.x, (v.y - vu * U.y) * f + vu * U.y, (v.z - vu * U.z) * f + vu * U.z};
}

int chassis::internal_steps(double dt) {
    const double c = std::ceil(dt / kMaxStep - 1e-9);
    // dt is at most 0.1 s; a NaN or absurd slice still runs a bounded loop.
    if (!(c > 1)) return 1;
    return c > 1000 ? 1000 : int(c);
}

void update_car_chassis(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    Call call{world, car, world.phys, ctx};

    // Set-up: the description, the slice and its internal steps.
    build_description(call);
    call.dt = (ctx.fps == 10 ? 0.1 : 0.05) * ctx.dt;
    CarPoseChange pose;
    pose.oldPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    pose.oldHeading = car.carAngles[0];
    pose.oldPitch = car.carAngles[1];
    pose.oldRoll = car.carAngles[2];
    pose.savedWheelPoints = car.wheelVec116;
    pose.savedCornerPoints = car.wheelVec140;
    pose.savedWheelPointCount = car.wheelArrayCounts[4];

    // Crash timer and row.
    call.crashRow = crash_level(call.phys.crash);
    double& timer = world.impactHoldOff[0];
    if (call.crashRow && timer > 0) timer = js_max(0, timer - ctx.dt);

    call.floatWorld = ds_get(world.memory, ds::kFloatWorld) != 0;
    car.car_pseudoGravity = 0;

    reverse_and_request(call);
    tyre_setup(call);
    call.driveMode = call.phys.sim && !call.body && call.wheels == 4;
    if (call.driveMode) setup_drive_mode(call);
    compute_downforce(call);
    call.ax = axes_of(car);
    probe_ground(call);
    call.n = internal_steps(call.dt);
    call.h = call.dt / call.n;

    for (int s = 0; s < call.n; ++s) {
        call.lastStep = s == call.n - 1;
        internal_step(call);
    }

    // After the steps: snap, rest hold and soft ground on the final pose.
    call.ax = axes_of(car);
    ground_snap(call);
    rest_hold(call);
    soft_ground(call);

    // A state that is no longer finite never reaches the classic fields: the
    // record keeps its values, the body restarts from them, and it is counted.
    if (!chassis_finite(car)) {
        world.nonFiniteWriteBacks += 1;
        init_chassis_from_car(world, car, call.desc, false);
        return;
    }

    // Reference point, bounds and the wreck stop.
    const Vec3 com = quat_rotate(car.chassisOrientation,
                                 Vec3{call.desc.centreOfMass[0], call.desc.centreOfMass[1], call.desc.centreOfMass[2]});
    const Vec3& p = car.chassisPosition;
    Vec3 P0 = world_bounds(call, Vec3{p.x - com.x, p.y - com.y, p.z - com.z});
    const double yMin = classic_custom_terrain_active(world) ? -256000 : 0;
    if (call.phys.wreck && car.car_crashBmpFlag != 0 && yMin >= P0.y) {
        car.chassisVelocity = Vec3{};
        car.chassisAngularVelocity = Vec3{};
    }

    // Classic angles and speeds.
    const ClassicAngles angles = classic_angles_from_orientation(car.chassisOrientation);
    const Axes& x = call.ax;
    const Vec3& v = car.chassisVelocity;
    const Vec3& w = car.chassisAngularVelocity;
    const double vF = (x.F.y * v.y + x.F.x * v.x) + x.F.z * v.z;
    const double vR = -((x.R.y * v.y + x.R.x * v.x) + x.R.z * v.z);
    const double wU = -((x.U.y * w.y + x.U.x * w.x) + x.U.z * w.z);
    const double speed = det_hypot(vF, vR);

    car.latAccel = OptDouble{true, wU * vF};
    car.yawRate = OptDouble{true, wU};
    car.forwardSpeed = OptDouble{true, vF};
    car.gForceState = 2;
    const bool anyContact = wheels_in_contact(call) > 0;
    car.longG = anyContact ? call.sumLong / 9.81 : 0.0;
    car.latG = anyContact ? call.sumLat / 9.81 : 0.0;
    const double speedWord = js_min(kMaxSpeedWord, speed / kSpeedUnit);
    car.car_speed = car.car_speed2 = speedWord;
    car.car_wheelAngle = speed > 0.05 ? det_atan2(vR, vF) * kUnitsPerRadian : (vF < 0 ? 512.0 : 0.0);
    car.car_angle_z = (ctx.fps == 10 ? 0.1 : 0.05) * wU * kUnitsPerRadian;
    car.car_40MfrontWhlAngle = car.field_42 = car.car_demandedGrip = car.car_surfacegrip_sum = 0;

    // Slips, drive telemetry, wheels, impacts and the telemetry record.
    finish_tyres(call, speed);
    if (call.driveMode) finish_drive_mode(call);
    write_back_wheels(call, car.car_wheelAngle);
    impacts(call);

    // Classic collisions on the pose the chassis reached.
    pose.newPosition = P0;
    pose.newHeading = angles.heading;
    pose.newPitch = angles.pitch;
    pose.newRoll = angles.roll;
    car_collisions(ctx, pose);

    // The chassis follows when the classic logic moved or stopped the car.
    if (car.carPosition[0] != P0.x || car.carPosition[1] != P0.y || car.carPosition[2] != P0.z ||
        car.carAngles[0] != angles.heading || car.carAngles[1] != angles.pitch || car.carAngles[2] != angles.roll ||
        car.car_speed2 != speedWord)
        init_chassis_from_car(world, car, call.desc, true);

    car.previousPosition = car.carPosition;
    car.previousAngles = car.carAngles;
    car.previousSpeed2 = car.car_speed2;
    car.previousWheelAngle = car.car_wheelAngle;
}

}  // namespace rivlox
