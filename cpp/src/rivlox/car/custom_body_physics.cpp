// The custom-body physics: the simple tyre model of the default model on the
// body's own N wheels, each with its position, drive and brake weight,
// steering and handbrake, the body's mass, wheelbase, yaw radius and grip,
// and wheel loads from the body's roll-over model. There is no wheel level,
// no differential and no downforce.
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "car/custom_body_constants.hpp"
#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "scene/body_support.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/car_models.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

namespace {

constexpr double kTiny = 1e-6;
constexpr double kSlidingAngle = 0.14;
constexpr double kTrailerEmptyMass = 150.0;
// The mass of a car without data, for a body without a positive mass.
constexpr double kDefaultMass = 1300.0;
// The driver's mass is held to 0 .. 200 kg.
constexpr double kMaxDriverKg = 200.0;
// The acceleration filter's time constant, s.
constexpr double kFilterTime = 0.06;

// The body's constants of one call.
struct BodyConstants {
    double m0 = 0.0;           // mass with driver, kg
    double accelFactor = 1.0;  // on the classic engine's acceleration
    double k2 = 0.0;           // yaw radius squared
    double L = 0.0;            // wheelbase
    double mu = 0.0;           // road friction with the body's grip
    TyreGrip grip;
    std::array<double, 2> cm{};
    int N = 0;
};

BodyConstants body_constants(const World& world, const VehicleDef& body, int simBlock) {
    BodyConstants b;
    const double d = js_max(0, js_min(kMaxDriverKg, world.phys.drvKg));
    // A body without a positive mass with its driver weighs as a car without data.
    const double kg = body.kg + d > 0 ? body.kg : kDefaultMass;
    b.m0 = kg + d;
    b.accelFactor = (kg + 90) / b.m0;
    const double gyr = body_yaw_radius(body);
    b.k2 = gyr * gyr;
    b.L = body_wheelbase(body);
    b.grip = tyre_grip_factors(world.phys.tyres);
    b.mu = road_friction(world, simBlock, b.grip.g0) * body.mu;
    b.cm = {body.cgJ[1] / 64, body.cgJ[0] / 64};
    b.N = body_wheel_count(body);
    return b;
}

// One wheel of the body, rebuilt every call.
struct WheelWork {
    double x = 0.0, y = 0.0;  // "lon", "lat"
    double c = 1.0, s = 0.0;  // cos and sin of the steer angle
    double Fz = 0.0, FxMax = 0.0, FyMax = 0.0;
    double u = 0.0, v = 0.0, alpha = 0.0, B = 0.0, Y = 0.0, E = 1.0;
    double Fx = 0.0;
    bool sliding = false;
};

VehicleWheel wheel_of(const VehicleDef& body, int k) {
    return std::size_t(k) < body.wheels.size() ? body.wheels[std::size_t(k)] : VehicleWheel{};
}

double brake_weight(const VehicleWheel& w) { return (w.brake == 0 || std::isnan(w.brake)) ? 0.01 : w.brake; }

struct ModelState {
    double vx = 0.0, vy = 0.0, r = 0.0;
    bool sliding = false;
};

// The accelerations the roll-over model sees, smoothed over 0.06 s.
void filter_accelerations(CarState& car, double dt, bool airborne) {
    if (car.accelFilterState != 2) {
        car.accelFilterState = 2;
        car.accelFilter = {0, 0};
    }
    const double w = js_min(1, dt / kFilterTime);
    const bool measured = !airborne && car.gForceState == 2;
    const double ax = measured ? car.longG : 0.0;
    const double ay = measured ? car.latG : 0.0;
    const double oldX = car.accelFilter[0], oldY = car.accelFilter[1];
    car.accelFilter[0] = (ax * kGravity - oldX) * w + oldX;
    car.accelFilter[1] = (ay * kGravity - oldY) * w + oldY;
}

// Loads of the N wheels from the roll-over model, with the trailer's nose load.
void body_loads(World& world, CarState& car, const VehicleDef& body, const BodyConstants& b, double dt, bool airborne,
                double* L) {
    update_body_tipping(world, car, body, car.accelFilter.data(), dt, airborne, L);
    double xs[kMaxBodyWheels], nose[kMaxBodyWheels];
    for (int k = 0; k < b.N; ++k) xs[k] = wheel_of(body, k).lon;
    if (hitch_load_shares(world, car, xs, b.N, b.m0, b.cm, nose))
        for (int k = 0; k < b.N; ++k) L[k] = js_max(0.005, nose[k] + L[k]);
    car.loadShareCount = b.N;
    car.loadShareState = 2;
    for (int k = 0; k < b.N; ++k) car.loadShares[std::size_t(k)] = L[k];
}

void wheel_work(const World& world, const CarState& car, const VehicleDef& body, const BodySupport& support,
                const BodyConstants& b, int simBlock, double delta, const double* L, const ModelState& m,
                WheelWork* w) {
    const PhysConfig& phys = world.phys;
    const double longGrip = 1 - phys.cmb * 0.02;
    const double latGrip = phys.cmb * 0.012 + 1;
    const double cd = det_cos(delta), sd = det_sin(delta);
    for (int k = 0; k < b.N; ++k) {
        const VehicleWheel vw = wheel_of(body, k);
        const std::size_t e = std::size_t(k);
        WheelWork& ww = w[k];
        const bool steered = vw.steer != 0;
        const double gbF = steered ? 1 - phys.gb / 100 : 1 + phys.gb / 100;
        ww.x = vw.lon;
        ww.y = vw.lat;
        ww.c = steered ? cd : 1.0;
        ww.s = steered ? sd : 0.0;
        const double hb = (vw.hb != 0 && car.handbrake == 1) ? 0.35 : 1.0;
        const double contact = car.wheelContactState == 2 ? car.wheelContact[e] : 1.0;
        const double grip = ds_get(
            world.memory, ds_record_at<SimBlock>(simBlock)[sim_block::kSurfaceGrip[js_to_uint32(car.wheelSurface[e])]]);
        const double fload = js_max(0.6, js_min(1.4, 1 - (L[k] / support.loadShares[e] - 1) * 0.3));
        ww.Fz = (((((gbF * b.mu) * fload) * grip) * hb) * contact) * L[k] * kGravity;
        ww.FxMax = ww.Fz * longGrip;
        ww.FyMax = ww.Fz * latGrip;
        const double px = m.vx - ww.y * m.r;
        const double py = ww.x * m.r + m.vy;
        ww.u = ww.s * py + ww.c * px;
        ww.v = ww.c * py - ww.s * px;
        ww.B = steered ? b.grip.g1 * 14 : b.grip.g1 * (phys.toe * 0.03 + 1) * 18.900000000000002;
        ww.alpha = det_atan2(ww.v, js_max(0.5, std::fabs(ww.u)));
        ww.Y = lateral_curve(ww.alpha, ww.B);
        ww.E = ellipse_factor(ww.Y);
    }
}

// Drive: every wheel with a drive weight pulls its share of the demand.
void drive_forces(const World& world, const VehicleDef& body, int N, double aDem, WheelWork* w) {
    double SD = 0;
    for (int k = 0; k < N; ++k) SD += wheel_of(body, k).drive;
    for (int k = 0; k < N; ++k) {
        WheelWork& ww = w[k];
        ww.Fx = SD > 0 ? aDem * wheel_of(body, k).drive / SD : 0.0;
        if (world.phys.tc) ww.Fx = sign_or_self(ww.Fx) * js_min(std::fabs(ww.Fx), ww.E * ww.FxMax * 0.9);
    }
}

// Braking or coasting by the brake weights and the wheel loads.
void brake_forces(const World& world, const CarState& car, const VehicleDef& body, int N, const double* L, double aDem,
                  double vx, WheelWork* w) {
    const PhysConfig& phys = world.phys;
    double SB = 0;
    for (int k = 0; k < N; ++k) SB += brake_weight(wheel_of(body, k)) * L[k];
    if (SB == 0 || std::isnan(SB)) SB = 1;
    for (int k = 0; k < N; ++k) {
        WheelWork& ww = w[k];
        const VehicleWheel vw = wheel_of(body, k);
        ww.Fx = ((brake_weight(vw) * aDem) * L[k]) / SB;
        if (vw.hb != 0 && car.handbrake == 1) {
            ww.Fx = js_min(ww.Fx, ww.Fz * -0.35) * (vx < 0 ? -1.0 : 1.0);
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

void forces_and_integration(World& world, CarState& car, const BodyConstants& b, double dt, WheelWork* w,
                            ModelState& m) {
    double sFx = 0, sFy = 0, sM = 0, maxSlip = 0;
    for (int k = 0; k < b.N; ++k) {
        WheelWork& ww = w[k];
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

        // Slip telemetry; both parts of the slip fold into the maximum.
        double slip = 0;
        if (ww.Fz > kTiny) {
            if (std::fabs(ww.alpha) > kSlidingAngle) m.sliding = true;
            const double anglePart = std::fabs(ww.alpha) / (1.86 / ww.B);
            const double forcePart = det_hypot(Fxw, Fyw) / ww.Fz * 0.7;
            slip = js_max(anglePart, forcePart);
            maxSlip = js_max(js_max(maxSlip, anglePart), forcePart);
        }
        world.wheelSlip[std::size_t(k)] = slip;
        if (world.wheelSlipCount < k + 1) world.wheelSlipCount = k + 1;

        const double FyB = Fyw * ww.c + Fxw * ww.s;
        const double FxB = Fxw * ww.c - Fyw * ww.s;
        sFx += FxB;
        sFy += FyB;
        sM += FyB * ww.x - FxB * ww.y;
    }
    car.gForceState = 2;
    car.longG = sFx / kGravity;
    car.latG = sFy / kGravity;
    world.maxWheelSlip = maxSlip;

    const double yawAccel = sM / b.k2;
    if (car.hasTrailer) {
        const double accel[2] = {sFx, sFy};
        trailer_coupling(world, car, m.vx, m.vy, m.r, accel, yawAccel, dt, b.m0, b.k2, b.cm);
    } else {
        const double vx = (m.vy * m.r + sFx) * dt + m.vx;
        const double r = m.r + yawAccel * dt;
        const double vy = (sFy - m.vx * m.r) * dt + m.vy;
        m.vx = vx;
        m.vy = vy;
        m.r = r;
    }
}

// The table entry of the soft-ground drag: the share of the body's wheels on
// soft ground scaled to four wheels.
int soft_drag_entry(const CarState& car, int N) {
    if (N <= 0) return 0;
    const int nSoft = soft_ground_wheels(car);
    return int(js_round_to_uint32(nSoft * 4.0 / N));
}

}  // namespace

void update_custom_vehicle(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const int simBlock = ctx.block;
    const double S = ctx.dt;
    const int fps = ctx.fps;
    const double speed0 = ctx.speed0;
    const int inputBits = ctx.inputBits;
    const VehicleDef* body = custom_body_of(world, car);
    if (!body) return;

    // Time, the body's constants and the velocity from the classic record.
    const double f = S;
    const double frame = frame_seconds(fps);
    const double dt = f * frame;
    const bool airborne = car.car_sumSurfAllWheels == 0;
    const BodyConstants b = body_constants(world, *body, simBlock);
    const RecordVelocity rv = velocity_from_record(world, car, speed0);
    ModelState m{rv.vx, rv.vy, rv.r, false};
    world.wheelSlipValid = true;
    world.maxWheelSlip = 0;

    // Frozen start: held, and the body back at rest on its wheels.
    if (hold_frozen_start(world, car, simBlock, false)) {
        car.tipInit = true;
        car.tipAngle = 0;
        car.tipRate = 0;
        car.tipEdge = -1;
        car.tipContactState = 1;
        return;
    }

    // Reverse state, demand and steering.
    const int pedals = inputBits & 3;
    update_reverse_state(car, pedals, m.vx);
    const Demand dem = demanded_acceleration(car, pedals, speed0, dt, frame, b.accelFactor, m.vx, airborne);
    const double aDem = dem.aDem;
    const double delta = front_steer_angle(car);

    // Accelerations and wheel loads of the roll-over model (also in the air).
    filter_accelerations(car, dt, airborne);
    double L[kMaxBodyWheels] = {};
    body_loads(world, car, *body, b, dt, airborne, L);

    if (airborne) {
        m.r = m.r * det_pow(0.98, f);
        if (car.hasTrailer) {
            if (full_hitch_active(world, car)) {
                double cvx = m.vx, cvy = m.vy, cr = m.r;
                trailer_hitch_solver(world, car, cvx, cvy, cr, nullptr, 0.0, dt, 1.0, 1.0, 2);
            } else {
                car.trailerYawRate = m.r;
            }
        }
    } else if (std::fabs(m.vx) < 1 && std::fabs(m.vy) < 0.5) {
        // Low speed: the body rolls along its steering.
        const double trailer = car.trailerLoad.set ? car.trailerLoad.value : 0.0;
        const double kMass = car.hasTrailer ? b.m0 / (b.m0 + kTrailerEmptyMass + trailer) : 1.0;
        m.vx = m.vx + aDem * dt * kMass;
        m.vy = 0;
        m.r = det_tan(delta) * m.vx / b.L;
        if (car.reversing != 1 && m.vx < 0 && dem.braking) m.vx = 0;
        if (car.hasTrailer) trailer_articulation_step(world, car, m.vx, 0, m.r, dt, false, b.cm);
    } else {
        // The tyres on the body's wheels, then the yaw aids and stops.
        std::optional<BodySupport> scratch;
        const BodySupport& support = body_support(*body, scratch);
        WheelWork w[kMaxBodyWheels];
        wheel_work(world, car, *body, support, b, simBlock, delta, L, m, w);
        const bool driving = !dem.braking && aDem * (car.reversing == 1 ? -1 : 1) > 0;
        if (driving)
            drive_forces(world, *body, b.N, aDem, w);
        else
            brake_forces(world, car, *body, b.N, L, aDem, m.vx, w);
        forces_and_integration(world, car, b, dt, w, m);
        yaw_aids(world, b.mu, delta, b.L, dt, m.vx, m.vy, m.r);
        stop_rules(car, aDem, dem.braking, m.vx, m.vy, m.r);
    }

    WriteBack wb;
    wb.vx = m.vx;
    wb.vy = m.vy;
    wb.r = m.r;
    wb.record = rv;
    wb.airborne = airborne;
    wb.sliding = m.sliding;
    wb.f = f;
    wb.frame = frame;
    wb.softDragEntry = soft_drag_entry(car, b.N);
    write_back(world, car, wb);
}

}  // namespace rivlox
