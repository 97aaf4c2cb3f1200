// The steps shared by the default model, its wheel level and the custom-body
// physics.
#include "vehicle/default_model_steps.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/wheel_load_shares.hpp"

namespace rivlox {

namespace {

constexpr double kPi = 3.141592653589793;
// 245 mph in classic speed units.
constexpr double kTopSpeed = 62720.0;
// Speeds at or below this store the drift angle 0 or 512, m/s.
constexpr double kStandstill = 0.05;
constexpr double kSoftGround = 4.0;
constexpr double kRoad = 1.0;

// The wheel table of the simulation block: lateral x and longitudinal z of
// wheel k, fine units.
double wheel_x(const World& world, int simBlock, int k) {
    return ds_get(world.memory, ds_record_at<SimBlock>(simBlock)[sim_block::kWheels[k][point3::kX]]);
}
double wheel_z(const World& world, int simBlock, int k) {
    return ds_get(world.memory, ds_record_at<SimBlock>(simBlock)[sim_block::kWheels[k][point3::kZ]]);
}

double value_or_zero(double v) { return (v == 0 || std::isnan(v)) ? 0.0 : v; }

// The anti-roll bars move load between the sides of each axle.
void anti_roll_bars(double arb, std::array<double, 4>& L) {
    const double F = (L[0] + L[1]) / 2;
    const double R = (L[2] + L[3]) / 2;
    double tot = F + R;
    if (tot == 0 || std::isnan(tot)) tot = 1;
    const double kF = js_max(0, js_min(1, F / tot + arb * 0.02));
    const double D = (L[2] - L[3]) / 2 + (L[1] - L[0]) / 2;
    L[0] = js_max(0.005, F - kF * D);
    L[1] = js_max(0.005, F + kF * D);
    L[3] = js_max(0.005, R - (D - kF * D));
    L[2] = js_max(0.005, R + (D - kF * D));
}

}  // namespace

double road_friction(const World& world, int simBlock, double g0) {
    const double word = ds_get(world.memory, ds_record_at<SimBlock>(simBlock)[sim_block::kGripScale]);
    return det_pow(word / 210, 0.15) * 0.00390625 * 1.25 * g0;
}

CarConstants car_constants(World& world, const CarState& car, int simBlock, double delta) {
    const double x0 = wheel_x(world, simBlock, 0), x1 = wheel_x(world, simBlock, 1);
    const double z0 = wheel_z(world, simBlock, 0), z1 = wheel_z(world, simBlock, 1);
    const double z2 = wheel_z(world, simBlock, 2), z3 = wheel_z(world, simBlock, 3);
    const std::array<double, 4> mass = car_mass_with_driver(car, world.phys);
    const TyreGrip grip = tyre_grip_factors(world.phys.tyres);

    CarConstants k;
    k.delta = delta;
    // Wheelbase and track are at least 20 units (0.8 m).
    k.L = js_max(20, std::fabs((z0 + z1) / 128 - (z2 + z3) / 128)) * 0.04;
    k.T = js_max(20, std::fabs(x1 - x0) * 0.015625) * 0.04;
    k.m0 = mass[0];
    k.m1 = mass[1];
    k.m2 = mass[2];
    k.m3 = mass[3];
    k.g0 = grip.g0;
    k.g1 = grip.g1;
    k.a = (1 - k.m1) * k.L;
    k.b = k.m1 * k.L;
    k.k2 = det_pow(0.45 * k.L, 2);
    k.s = 0.5 - k.m2 / k.T;
    k.cm = {(z0 + z1) / 128 - k.a / 0.04, 0.0};
    k.mu = road_friction(world, simBlock, k.g0);
    return k;
}

RecordVelocity velocity_from_record(const World& world, const CarState& car, double oldSpeed2) {
    RecordVelocity rv;
    rv.psi = car.car_wheelAngle / kClassicPerRadian;
    rv.v = oldSpeed2 * kMetresPerSecondPerSpeed;
    if (rv.v > kStandstill) {
        rv.vx = det_cos(rv.psi) * rv.v;
        rv.vy = det_sin(rv.psi) * rv.v;
    } else {
        // A slow car keeps the direction of its last forward speed.
        const OptDouble& fwd = car.forwardSpeed;
        const bool backwards = fwd.set && !std::isnan(fwd.value) && fwd.value != 0 && fwd.value < 0;
        rv.vy = 0;
        rv.vx = backwards ? -rv.v : rv.v;
    }
    const OptDouble& yaw = car.yawRate;
    rv.r = (yaw.set && !std::isnan(yaw.value) && yaw.value != 0) ? yaw.value : 0.0;
    if (car.car_crashBmpFlag != 0 && !world.phys.wreck) rv.r = 0;
    return rv;
}

bool hold_frozen_start(World& world, CarState& car, int simBlock, bool wheelState) {
    if (ds_get(world.memory, ds::kFloatWorld) != 0) return false;
    car.reversing = 0;
    car.car_speed = 0;
    car.car_speed2 = 0;
    car.yawRate = OptDouble{true, 0.0};
    car.forwardSpeed = OptDouble{true, 0.0};
    car.car_wheelAngle = 0;
    car.car_angle_z = 0;
    car.car_40MfrontWhlAngle = 0;
    car.gForceState = 2;
    car.longG = 0;
    car.latG = 0;
    if (wheelState && car.wheelSpinState == 2) {
        for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kWheelSpin + i)] = 0;
        car.wheelEngine[kClutchEngage] = 0;
        const double idle = ds_get(world.memory, ds_record_at<SimBlock>(simBlock)[sim_block::kIdleRpm]);
        car.wheelEngine[kEngineSpin] = idle * kPi / 30;
    }
    return true;
}

double front_steer_angle(const CarState& car) { return -car.car_steeringAngle * 0.25 / kClassicPerRadian; }

void update_reverse_state(CarState& car, int pedals, double vx) {
    if (vx < -0.3 || (pedals == 2 && car.reversing != 1 && vx < 0.4 && car.car_speed2 <= 128.0))
        car.reversing = 1;
    else if (vx > 0.3 || (pedals == 1 && vx > -0.05))
        car.reversing = 0;
}

Demand demanded_acceleration(const CarState& car, int pedals, double oldSpeed2, double dt, double frame,
                             double accelFactor, double vx, bool airborne) {
    Demand d;
    // What the classic engine and gears made of the pedals in this sub-step.
    d.aDem = (car.car_speed2 - oldSpeed2) * kMetresPerSecondPerSpeed / dt;
    if (car.car_speed2 > oldSpeed2) d.aDem = d.aDem * accelFactor;

    // The pedals' meaning forwards and backwards.
    const bool reversing = car.reversing == 1;
    const bool released = pedals == 0 || pedals == 3;
    if (pedals == 2 && !reversing) {
        d.braking = true;
    } else if (reversing && pedals == 2) {
        d.aDem = vx > -6.7 ? -3.0 : 0.0;
    } else if (reversing && pedals == 1) {
        d.aDem = js_min(1, 0.2 - 2 * vx) * 9;
        d.braking = true;
    } else if (reversing && released) {
        d.aDem = -sign_or_self(vx) * js_min(std::fabs(vx) / dt, 0.4);
    }

    // A car standing on a slope with no pedal rolls back.
    if (!airborne && released && car.car_speed2 <= 1 && car.car_pseudoGravity < 0)
        d.aDem = js_min(d.aDem, car.car_pseudoGravity * kMetresPerSecondPerSpeed / frame);
    return d;
}

double sign_or_self(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : x); }

double lateral_curve(double alpha, double B) {
    const double Ba = B * alpha;
    return det_sin(1.4 * det_atan(Ba + 0.3 * (Ba - det_atan(Ba))));
}

double ellipse_factor(double Y) { return std::sqrt(js_max(0, 1 - det_pow(Y, 2))); }

std::array<double, 4> static_wheel_shares(double m1, double s) {
    return {m1 * (1 - s), m1 * s, (1 - m1) * s, (1 - m1) * (1 - s)};
}

std::array<double, 4> wheel_loads(World& world, const CarState& car, const CarConstants& k) {
    std::array<double, 4> L;
    if (car.loadShareState == 2) {
        for (std::size_t i = 0; i < 4; ++i) L[i] = car.loadShares[i];
    } else {
        wheel_load_shares(0, 0, k.m1, k.s, 1.0, L.data());
    }
    const double xs[4] = {k.a, k.a, -k.b, -k.b};
    double nose[4];
    if (hitch_load_shares(world, car, xs, 4, k.m0, k.cm, nose))
        for (std::size_t i = 0; i < 4; ++i) L[i] = js_max(0.005, nose[i] + L[i]);
    if (world.phys.arb != 0) anti_roll_bars(world.phys.arb, L);
    return L;
}

double downforce_factor(const CarState& car, double vx) {
    const double level = car.downforceLevel.set ? car.downforceLevel.value : 0.0;
    return det_pow(vx / 89.4, 2) * 0.85 * level;
}

void yaw_aids(const World& world, double mu, double delta, double L, double dt, double& vx, double& vy, double& r) {
    const PhysConfig& phys = world.phys;
    // The yaw rate the steering asks for, within what the road can give.
    const double rmax = mu * 1.1 * kGravity / js_max(1, std::fabs(vx));
    const double rT = js_max(-rmax, js_min(rmax, det_tan(delta) * vx / L));

    // Stability aid: the yaw rate towards the target, and the drift damped.
    if (phys.esp > 0 && std::fabs(r - rT) > 0.05) {
        r += js_min(1, phys.esp * 0.6 * dt) * (rT - r);
        if (std::fabs(det_atan2(vy, std::fabs(vx))) > 0.05) vy -= js_min(1, phys.esp * 0.3 * dt) * vy;
    }

    // Arcade assistance: "arc" below 100 pulls yaw and drift towards the steering.
    const double c = 1 - phys.arc / 100;
    if (c > 0) {
        const double w = js_min(1, c * 25 * dt);
        r += (rT - r) * w;
        vy -= w * vy;
    }
}

void stop_rules(const CarState& car, double aDem, bool braking, double& vx, double& vy, double& r) {
    if (car.reversing != 1 && vx < 0 && std::fabs(vy) < 1 && braking) vx = 0;
    if (std::fabs(vx) < 0.3 && std::fabs(aDem) < 0.5 && std::fabs(vy) < 0.3) {
        vx = 0;
        vy = 0;
        r = 0;
    }
}

int soft_ground_wheels(const CarState& car) {
    const int n = car.wheelCount < 0 ? 0 : (car.wheelCount > 8 ? 8 : car.wheelCount);
    int soft = 0;
    for (int j = 0; j < n; ++j) soft += car.wheelSurface[std::size_t(j)] == kSoftGround ? 1 : 0;
    return soft;
}

void write_back(World& world, CarState& car, const WriteBack& w) {
    double vx = w.vx, vy = w.vy, r = w.r;

    // A sub-step that went non-finite keeps the velocity of the classic record.
    if (!std::isfinite(vx) || !std::isfinite(vy) || !std::isfinite(r)) {
        vx = value_or_zero(det_cos(w.record.psi) * w.record.v);
        vy = value_or_zero(det_sin(w.record.psi) * w.record.v);
        r = 0;
    }

    // The model's own state and the lateral acceleration the load transfer reads.
    car.yawRate = OptDouble{true, r};
    car.forwardSpeed = OptDouble{true, vx};
    car.latAccel = OptDouble{true, r * vx};
    if (w.airborne) {
        car.gForceState = 2;
        car.longG = 0;
        car.latG = 0;
    }

    // The classic speed words, drift angle and the yaw of a whole frame.
    const double sp = det_hypot(vx, vy);
    car.car_speed = js_min(kTopSpeed, sp / kMetresPerSecondPerSpeed);
    car.car_speed2 = car.car_speed;
    if (sp > kStandstill)
        car.car_wheelAngle = det_atan2(vy, vx) * kClassicPerRadian;
    else
        car.car_wheelAngle = vx < 0 ? 512.0 : 0.0;
    car.car_angle_z = w.frame * r * kClassicPerRadian;
    car.car_40MfrontWhlAngle = 0;
    car.field_42 = 0;
    car.car_slidingFlag = w.sliding ? 1.0 : 0.0;

    // Skid event: bit 2 on the road, bit 4 elsewhere.
    if (w.sliding && sp > 2 && car.car_crashBmpFlag == 0) {
        bool onRoad = false;
        const int n = car.wheelCount < 0 ? 0 : (car.wheelCount > 8 ? 8 : car.wheelCount);
        for (int j = 0; j < n; ++j) onRoad = onRoad || car.wheelSurface[std::size_t(j)] == kRoad;
        const std::uint32_t bits = onRoad ? 2 : 4;
        world.stepEventBits |= std::int32_t(bits);
        car.field_CF = double(js_to_uint32(car.field_CF) | bits);
    }

    // Soft ground drags the car; a drag word of 0 means no drag.
    if (w.softDragEntry > 0 && !w.airborne) {
        const double word = ds_get(world.memory, ds::kSlowdownDivisors[w.softDragEntry]);
        if (word != 0) {
            car.car_speed = car.car_speed2 * quick_pow(1 - 1 / word, w.f);
            car.car_speed2 = car.car_speed;
        }
    }

    car.car_demandedGrip = 0;
    car.car_surfacegrip_sum = 0;
}

}  // namespace rivlox
