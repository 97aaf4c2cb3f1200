// The default model of a classic car: the car as a planar body on four tyres,
// its velocity taken from the classic record and written back into it, with
// the simple tyre model (magic-formula lateral forces, the engine's demanded
// acceleration shared out longitudinally, friction ellipses, brake balance,
// differential, yaw aids) or, with "sim" on, the full wheel level.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "car/wheel_balance.hpp"
#include "drivetrain/integrate_wheels.hpp"
#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

namespace {

constexpr double kTiny = 1e-6;
constexpr double kSlidingAngle = 0.14;
// The trailer's empty mass, kg: it slows the low-speed start of a towing car.
constexpr double kTrailerEmptyMass = 150.0;

// One wheel of the simple tyre model, rebuilt every call.
struct WheelWork {
    bool front = false;
    double c = 1.0, s = 0.0;  // cos and sin of the steer angle
    double x = 0.0;           // longitudinal position, m
    double Fz = 0.0;          // friction force per unit mass
    double FxMax = 0.0, FyMax = 0.0;
    double u = 0.0, v = 0.0;  // velocity along and across the wheel
    double alpha = 0.0;       // slip angle
    double B = 0.0;           // stiffness
    double Y = 0.0;           // lateral curve at the slip angle
    double E = 1.0;           // friction ellipse factor
    double Fx = 0.0;          // longitudinal force request
    bool sliding = false;
};

struct ModelState {
    double vx = 0.0, vy = 0.0, r = 0.0;
    bool sliding = false;
};

double trailer_load(const CarState& car) { return car.trailerLoad.set ? car.trailerLoad.value : 0.0; }

double axle_sum(double s) { return (s == 0 || std::isnan(s)) ? 1.0 : s; }

// Wheel friction, the wheel-frame velocity, slip angle and the lateral curve.
std::array<WheelWork, 4> wheel_work(World& world, const CarState& car, int simBlock, const CarConstants& k,
                                    const std::array<double, 4>& L, double dfK, const ModelState& m) {
    const PhysConfig& phys = world.phys;
    const double longGrip = 1 - phys.cmb * 0.02;
    const double latGrip = phys.cmb * 0.012 + 1;
    const double cd = det_cos(k.delta), sd = det_sin(k.delta);
    const WheelBalanceContext balance{k.mu, L.data(), k.m1, k.s, dfK, &world, &car, simBlock};
    std::array<WheelWork, 4> w;
    for (std::size_t i = 0; i < 4; ++i) {
        WheelWork& ww = w[i];
        ww.front = i < 2;
        ww.c = ww.front ? cd : 1.0;
        ww.s = ww.front ? sd : 0.0;
        ww.x = ww.front ? k.a : -k.b;
        ww.Fz = wheel_balance_factor(balance, int(i)) * L[i] * kGravity;
        ww.FxMax = ww.Fz * longGrip;
        ww.FyMax = ww.Fz * latGrip;
        const double vyw = m.vy + ww.x * m.r;
        ww.u = vyw * ww.s + m.vx * ww.c;
        ww.v = vyw * ww.c - m.vx * ww.s;
        ww.alpha = det_atan2(ww.v, js_max(0.5, std::fabs(ww.u)));
        ww.B = ww.front ? k.g1 * 14 : k.g1 * (phys.toe * 0.03 + 1) * 18.900000000000002;
        ww.Y = lateral_curve(ww.alpha, ww.B);
        ww.E = ellipse_factor(ww.Y);
    }
    return w;
}

// Drive: the demanded acceleration shared over the driven wheels by their
// loads ("lsd" share) or evenly; traction control keeps each inside its ellipse.
void drive_forces(const World& world, std::array<WheelWork, 4>& w, const std::array<double, 4>& L, bool awd,
                  double aDem) {
    const double lk = world.phys.lsd / 100;
    const double SF = L[0] + L[1], SR = L[2] + L[3];
    for (std::size_t i = 0; i < 4; ++i) {
        WheelWork& ww = w[i];
        if (ww.front && !awd) {
            ww.Fx = 0;
            continue;
        }
        const double raw = ww.front ? SF : SR;
        const double share = lk * L[i] / axle_sum(raw) + (1 - lk) * 0.5;
        ww.Fx = share * aDem * (awd ? raw : 1.0);
        if (world.phys.tc) ww.Fx = sign_or_self(ww.Fx) * js_min(std::fabs(ww.Fx), ww.E * ww.FxMax * 0.9);
    }
}

// Braking or coasting: the demand shared by the brake balance, the handbrake
// on the rear wheels, wheels locking without anti-lock.
void brake_forces(const CarState& car, const World& world, std::array<WheelWork, 4>& w, const std::array<double, 4>& L,
                  double aDem, double vx) {
    const PhysConfig& phys = world.phys;
    const double bbk = phys.bb * 0.02;
    const double SF = L[0] + L[1];
    double den = (1 - SF) * (0.92 - bbk) + SF * (1.08 + bbk);
    if (den == 0 || std::isnan(den)) den = 1;
    for (std::size_t i = 0; i < 4; ++i) {
        WheelWork& ww = w[i];
        ww.Fx = aDem * L[i] * (ww.front ? 1.08 + bbk : 0.92 - bbk) / den;
        if (!ww.front && car.handbrake == 1) {
            ww.Fx = js_min(ww.Fx, -0.35 * ww.Fz) * (vx < 0 ? -1.0 : 1.0);
            continue;
        }
        if (phys.abs == 0) {
            if (std::fabs(ww.Fx) > ww.FxMax && det_hypot(ww.u, ww.v) > 1) ww.sliding = true;
        } else {
            ww.Fx = sign_or_self(ww.Fx) * js_min(std::fabs(ww.Fx), 0.95 * ww.FxMax);
            if (phys.tc)
                ww.Fx = sign_or_self(ww.Fx) * js_min(std::fabs(ww.Fx), js_max(0.3 * ww.FxMax, 0.9 * ww.FxMax * ww.E));
        }
    }
}

// An open differential (below "lsd" 100) gives both wheels of an axle the
// weaker wheel's force, in the share 1 - lsd / 100.
void open_differential(const World& world, std::array<WheelWork, 4>& w, std::size_t p, std::size_t q) {
    const double lk = world.phys.lsd / 100;
    const double capP = js_min(std::fabs(w[p].Fx), w[p].FxMax * w[p].E);
    const double capQ = js_min(std::fabs(w[q].Fx), w[q].FxMax * w[q].E);
    const double m = js_min(capP, capQ);
    w[p].Fx = (capP - (capP - js_min(capP, m)) * (1 - lk)) * sign_or_self(w[p].Fx);
    w[q].Fx = (capQ - (capQ - js_min(capQ, m)) * (1 - lk)) * sign_or_self(w[q].Fx);
}

// The wheels' forces and slip, summed in the body frame, and the Euler step.
void forces_and_integration(World& world, CarState& car, std::array<WheelWork, 4>& w, const CarConstants& k, double dt,
                            ModelState& m) {
    double sFx = 0, sFy = 0, sM = 0, maxSlip = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        WheelWork& ww = w[i];
        // Forces: a sliding wheel pulls against its own velocity.
        double Fxw = 0, Fyw = 0;
        // A wheel without grip limits gives no force (a NaN limit is no such wheel).
        const bool noGrip = ww.FxMax <= kTiny || ww.FyMax <= kTiny;
        if (!noGrip) {
            if (ww.sliding) {
                double h = det_hypot(ww.u, ww.v);
                if (h == 0 || std::isnan(h)) h = 1;
                Fxw = ww.u * (-0.8 * ww.Fz) / h;
                Fyw = ww.v * (-0.8 * ww.Fz) / h;
                m.sliding = true;
            } else {
                Fxw = js_max(-ww.FxMax, js_min(ww.FxMax, ww.Fx));
                Fyw = -ww.FyMax * ww.Y * std::sqrt(js_max(0, 1 - det_pow(Fxw / ww.FxMax, 2)));
            }
        }
        if (std::fabs(ww.alpha) > kSlidingAngle) m.sliding = true;

        // Slip telemetry.
        double slip = 0;
        if (ww.Fz > kTiny) {
            slip = js_max(std::fabs(ww.alpha) / (1.86 / ww.B), det_hypot(Fxw, Fyw) / ww.Fz * 0.7);
            maxSlip = js_max(maxSlip, slip);
        }
        world.wheelSlip[i] = slip;
        if (world.wheelSlipCount < int(i) + 1) world.wheelSlipCount = int(i) + 1;

        // Sums in the body frame.
        const double FyB = Fyw * ww.c + Fxw * ww.s;
        const double FxB = Fxw * ww.c - Fyw * ww.s;
        sFx += FxB;
        sFy += FyB;
        sM += FyB * ww.x;
    }
    car.gForceState = 2;
    car.longG = sFx / kGravity;
    car.latG = sFy / kGravity;
    world.maxWheelSlip = maxSlip;
    world.wheelSlipValid = true;

    const double dvx = sFx + m.vy * m.r;
    const double dvy = sFy - m.vx * m.r;
    const double dr = sM / k.k2;
    if (car.hasTrailer) {
        const double accel[2] = {sFx, sFy};
        trailer_coupling(world, car, m.vx, m.vy, m.r, accel, dr, dt, k.m0, k.k2, k.cm);
    } else {
        m.vx += dvx * dt;
        m.vy += dvy * dt;
        m.r += dr * dt;
    }
}

// The simple tyre model of one sub-step.
void simple_tyre_model(World& world, CarState& car, int simBlock, const CarConstants& k, int inputBits,
                       double oldSpeed2, double f, double frame, bool airborne, ModelState& m) {
    const double dt = f * frame;
    const int pedals = inputBits & 3;

    // Reverse state and the demanded acceleration.
    update_reverse_state(car, pedals, m.vx);
    const Demand dem = demanded_acceleration(car, pedals, oldSpeed2, dt, frame, k.m3, m.vx, airborne);
    const double aDem = dem.aDem;

    // In the air the velocity is kept and the yaw decays.
    if (airborne) {
        m.r = m.r * det_pow(0.98, f);
        if (car.hasTrailer) trailer_articulation_step(world, car, m.vx, m.vy, m.r, dt, true, k.cm);
        return;
    }

    // Wheel loads, downforce.
    const std::array<double, 4> L = wheel_loads(world, car, k);
    const double dfK = downforce_factor(car, m.vx);

    // Low speed: the car rolls along its steering without tyre forces.
    if (std::fabs(m.vx) < 1 && std::fabs(m.vy) < 0.5) {
        const double kMass = car.hasTrailer ? k.m0 / (k.m0 + kTrailerEmptyMass + trailer_load(car)) : 1.0;
        m.vx = m.vx + aDem * dt * kMass;
        m.vy = 0;
        m.r = det_tan(k.delta) * m.vx / k.L;
        if (car.reversing != 1 && m.vx < 0 && dem.braking) m.vx = 0;
        if (car.hasTrailer) trailer_articulation_step(world, car, m.vx, 0, m.r, dt, false, k.cm);
        return;
    }

    // The tyres.
    const std::optional<CarSpec> spec = car_spec_find(car.carId);
    const bool awd = spec && spec->allWheelDrive != 0;
    const bool driving = !dem.braking && aDem * (car.reversing == 1 ? -1 : 1) > 0;
    std::array<WheelWork, 4> w = wheel_work(world, car, simBlock, k, L, dfK, m);
    if (driving)
        drive_forces(world, w, L, awd, aDem);
    else
        brake_forces(car, world, w, L, aDem, m.vx);
    if (driving && world.phys.lsd < 100) {
        if (awd) open_differential(world, w, 0, 1);
        open_differential(world, w, 2, 3);
    }
    forces_and_integration(world, car, w, k, dt, m);

    // Yaw aids and stops.
    yaw_aids(world, k.mu, k.delta, k.L, dt, m.vx, m.vy, m.r);
    stop_rules(car, aDem, dem.braking, m.vx, m.vy, m.r);
}

}  // namespace

void update_car_default_model(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const int simBlock = ctx.block;
    const double S = ctx.dt;
    const int fps = ctx.fps;
    const double speed0 = ctx.speed0;
    const int inputBits = ctx.inputBits;
    const SubStepInput* analog = ctx.analog;
    const double f = S;
    const double frame = frame_seconds(fps);
    const bool airborne = car.car_sumSurfAllWheels == 0;

    // The car's constants and its velocity from the classic record.
    CarConstants k = car_constants(world, car, simBlock, 0.0);
    const RecordVelocity rv = velocity_from_record(world, car, speed0);
    ModelState m{rv.vx, rv.vy, rv.r, false};
    world.wheelSlipValid = true;
    world.maxWheelSlip = 0;

    if (hold_frozen_start(world, car, simBlock, true)) return;
    k.delta = front_steer_angle(car);

    if (world.phys.sim)
        m.sliding =
            integrate_wheels(world, car, simBlock, f, fps, speed0, m.vx, m.vy, m.r, airborne, inputBits, analog, k);
    else
        simple_tyre_model(world, car, simBlock, k, inputBits, speed0, f, frame, airborne, m);

    WriteBack wb;
    wb.vx = m.vx;
    wb.vy = m.vy;
    wb.r = m.r;
    wb.record = rv;
    wb.airborne = airborne;
    wb.sliding = m.sliding;
    wb.f = f;
    wb.frame = frame;
    wb.softDragEntry = soft_ground_wheels(car);
    write_back(world, car, wb);
}

}  // namespace rivlox
