// The full wheel level of one sub-step: wheel loads and grip limits, the
// classic speed drag, the wheel state's start, the internal steps (slips,
// tyre forces, drivetrain, chassis), then the yaw aids, stop rules and the
// drive telemetry.
#include "drivetrain/integrate_wheels.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "drivetrain/drivetrain.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/step_limits.hpp"
#include "vehicle/trailer_hitch.hpp"

namespace rivlox {

namespace {

// Forces and slips below this count as none.
constexpr double kTiny = 1e-6;
constexpr double kSlidingAngle = 0.14;

// Per-wheel grip limits of the sub-step.
struct WheelLimits {
    std::array<double, 4> L{};  // load shares
    std::array<double, 4> FxPeak{};
    std::array<double, 4> FyPeak{};
    std::array<double, 4> a0{};  // slip-angle scale
};

// The wheel geometry of the full model: x = (a, a, -b, -b), y = (T/2, -T/2, -T/2, T/2).
struct WheelGeometry {
    std::array<double, 4> x{}, y{}, c{}, s{};
};

WheelGeometry wheel_geometry(const CarConstants& k, double cd, double sd) {
    WheelGeometry g;
    g.x = {k.a, k.a, -k.b, -k.b};
    g.y = {k.T / 2, -k.T / 2, -k.T / 2, k.T / 2};
    g.c = {cd, cd, 1, 1};
    g.s = {sd, sd, 0, 0};
    return g;
}

// Friction of each wheel as the simple model's, without the handbrake factor,
// and the tyre's peak forces and slip-angle scale.
WheelLimits wheel_limits(World& world, const CarState& car, int simBlock, const CarConstants& k, double vx,
                         const SimTuning& p, bool airborne) {
    WheelLimits out;
    out.a0 = {1, 1, 1, 1};
    if (airborne) return out;
    const PhysConfig& phys = world.phys;
    const DsRecord<SimBlock> block = ds_record_at<SimBlock>(simBlock);
    out.L = wheel_loads(world, car, k);
    const std::array<double, 4> w = static_wheel_shares(k.m1, k.s);
    const double dfK = downforce_factor(car, vx);
    const double longGrip = 1 - phys.cmb * 0.02;
    const double latGrip = phys.cmb * 0.012 + 1;
    for (std::size_t i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const double gbF = front ? 1 - phys.gb / 100 : 1 + phys.gb / 100;
        const double fload = js_max(0.6, js_min(1.4, 1 - 0.3 * (out.L[i] / w[i] - 1)));
        const double dfTerm = ((front ? phys.dff : phys.dfr) * 0.1 + 1) * dfK + 1;
        const double contact = car.wheelContactState == 2 ? car.wheelContact[i] : 1.0;
        const double grip = ds_get(world.memory, block[sim_block::kSurfaceGrip[js_to_uint32(car.wheelSurface[i])]]);
        const double Fz = ((((grip * ((gbF * k.mu) * fload)) * dfTerm) * contact) * out.L[i]) * kGravity;
        out.FxPeak[i] = Fz * longGrip;
        out.FyPeak[i] = Fz * latGrip;
        const double B = front ? 14.0 : (phys.toe * 0.03 + 1) * 18.900000000000002;
        out.a0[i] = p.XP / (B * k.g1);
    }
    return out;
}

// The classic speed table's drag at the car's speed (m/s^2), interpolated
// between the table's words per 1024 speed units; the read of the entry past
// the last goes through the image accessor.
double speed_drag(const World& world, int simBlock, double vx, double vy) {
    const Image& mem = world.memory;
    const FarPtr table = ds_get(mem, ds_record_at<SimBlock>(simBlock)[sim_block::kSpeedTable]);
    const double q = js_min(63.99, det_hypot(vx, vy) / kMetresPerSecondPerSpeed * 0.0009765625);
    const double i = std::floor(q);
    const double fr = q - i;
    const std::uint32_t at = 2u * std::uint32_t(trunc_to_int32(i));
    const double lo = std::int16_t(far_word(mem, table, at));
    const double hi = std::int16_t(far_word(mem, table, at + 2));
    return (hi * fr + lo * (1 - fr)) * kMetresPerSecondPerSpeed / 0.05;
}

// The wheel state starts from the chassis velocity: wheels rolling, the
// engine at the wheels' speed (at least idle), the clutch closed when moving
// in gear, the brakes unreleased.
void start_wheel_state(CarState& car, const DriveSetup& d, const DriveTuning& t, const CarConstants& k, double vx,
                       double vy, double r, double cd, double sd) {
    car.wheelSpinState = 2;
    car.wheelStateSize = t.stateSize;
    for (int i = 0; i < t.stateSize; ++i) car.wheelEngine[std::size_t(i)] = 0;
    const double RW = t.p.RW;
    const double half = r * k.T / 2;
    double* spin = &car.wheelEngine[kWheelSpin];
    spin[0] = ((vx - half) * cd + (r * k.a + vy) * sd) / RW;
    spin[1] = ((vx + half) * cd + (r * k.a + vy) * sd) / RW;
    spin[2] = (vx + half) / RW;
    spin[3] = (vx - half) / RW;
    const double wheels = ((spin[0] * d.driveShare[0] + spin[1] * d.driveShare[1]) + spin[2] * d.driveShare[2]) +
                          spin[3] * d.driveShare[3];
    car.wheelEngine[kEngineSpin] = js_max(d.idleRpm, wheels * d.ratio * kRpmPerRadPerSecond) / kRpmPerRadPerSecond;
    car.wheelEngine[kClutchEngage] = (d.gearRatioWord > 0 && std::fabs(vx) > 2) ? 1.0 : 0.0;
    for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kAbsFactor + i)] = 1;
}

// What the internal steps leave for the telemetry and the aids.
struct StepRecord {
    DriveTelemetry telemetry;
    double sumFx = 0.0;  // last step's longitudinal force sum with slope and drag
    double sumFy = 0.0;
    bool sliding = false;
};

// What every internal step of a call reads.
struct Level {
    World& world;
    CarState& car;
    int simBlock;
    const SimTuning& p;
    const CarConstants& k;
    const DriveSetup& d;
    const WheelLimits& lim;
    const WheelGeometry& g;
    bool airborne;
    double drag;   // classic speed drag, m/s^2
    double slope;  // slope acceleration, m/s^2
};

// Wheel slips and tyre forces of an internal step; the wheel slip telemetry.
void tyre_forces(const Level& lv, double vx, double vy, double r, WheelForceInputs& in, std::array<double, 4>& alpha,
                 std::array<double, 4>& Fy, StepRecord& rec) {
    const SimTuning& p = lv.p;
    const double k0 = lv.d.slipScale;
    for (std::size_t i = 0; i < 4; ++i) {
        const double px = vx - r * lv.g.y[i];
        const double py = r * lv.g.x[i] + vy;
        const double u = lv.g.s[i] * py + lv.g.c[i] * px;
        const double v = lv.g.c[i] * py - lv.g.s[i] * px;
        in.u[i] = u;
        in.M[i] = js_max(p.VMIN, std::fabs(u));
        in.kappa[i] = (lv.car.wheelEngine[std::size_t(kWheelSpin) + i] * p.RW - u) / in.M[i];
        alpha[i] = det_atan2(v, in.M[i]);
        if (lv.airborne || !(lv.lim.FxPeak[i] > kTiny && lv.lim.FyPeak[i] > kTiny)) continue;
        const TyreForce tf =
            tyre_force(lv.lim.FxPeak[i], lv.lim.FyPeak[i], k0, lv.lim.a0[i], in.kappa[i], alpha[i], p.XP);
        in.Fx[i] = tf.Fx;
        Fy[i] = tf.Fy;
        in.k[i] = tf.dFxdKappa;
        lv.world.wheelSlip[i] = tf.rho;
        if (lv.world.wheelSlipCount < int(i) + 1) lv.world.wheelSlipCount = int(i) + 1;
        rec.telemetry.maxSlip = js_max(rec.telemetry.maxSlip, tf.rho);
        if (std::fabs(alpha[i]) > kSlidingAngle || std::fabs(in.kappa[i]) > 2 * k0) rec.sliding = true;
    }
}

// The chassis of an internal step: the tyre forces after the wheel update,
// summed in the body frame with the slope and the speed drag, and the car
// (with its trailer) moved by them over h.
void chassis_step(const Level& lv, const WheelForceInputs& in, const std::array<double, 4>& Fy,
                  const WheelSolveResult& res, double h, double& vx, double& vy, double& r, StepRecord& rec) {
    const CarConstants& k = lv.k;
    double sFx = 0, sFy = 0, sM = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double peak = lv.lim.FxPeak[i];
        const double Fx = js_max(-peak, js_min(peak, in.k[i] * lv.p.RW * res.delta[i + 1] / in.M[i] + in.Fx[i]));
        const double FxB = Fx * lv.g.c[i] - Fy[i] * lv.g.s[i];
        const double FyB = Fy[i] * lv.g.c[i] + Fx * lv.g.s[i];
        sFx += FxB;
        sFy += FyB;
        sM += FyB * lv.g.x[i] - FxB * lv.g.y[i];
        rec.telemetry.forceX[i] = Fx * k.m0;
        rec.telemetry.forceY[i] = Fy[i] * k.m0;
    }
    const double sFx1 = sFx + (lv.slope - sign_or_self(vx) * js_min(lv.drag, std::fabs(vx) / h));
    const double yawAccel = sM / k.k2;
    rec.sumFx = sFx1;
    rec.sumFy = sFy;
    if (lv.car.hasTrailer) {
        const double accel[2] = {sFx1, sFy};
        trailer_coupling(lv.world, lv.car, vx, vy, r, accel, yawAccel, h, k.m0, k.k2, k.cm);
        return;
    }
    const double vx1 = vx + (r * vy + sFx1) * h;
    const double vy1 = vy + (sFy - vx * r) * h;
    r = r + yawAccel * h;
    vx = vx1;
    vy = vy1;
}

// In the air the yaw decays and a trailer follows kinematically.
void airborne_end(World& world, CarState& car, double f, double dt, double vx, double vy, double& r) {
    r = r * det_pow(0.98, f);
    if (!car.hasTrailer) return;
    if (full_hitch_active(world, car)) {
        double cvx = vx, cvy = vy, cr = r;
        trailer_hitch_solver(world, car, cvx, cvy, cr, nullptr, 0.0, dt, 1.0, 1.0, 2);
    } else {
        car.trailerYawRate = r;
    }
}

// On the ground: the accelerations of the last step, the yaw aids, and the
// stops: braking or the handbrake hold a slow car and its wheels, a car
// rolling out without drive comes to rest.
void ground_end(const Level& lv, const StepRecord& rec, double dt, double& vx, double& vy, double& r) {
    CarState& car = lv.car;
    car.gForceState = 2;
    car.longG = rec.sumFx / kGravity;
    car.latG = rec.sumFy / kGravity;
    yaw_aids(lv.world, lv.k.mu, lv.k.delta, lv.k.L, dt, vx, vy, r);
    if ((lv.d.brakeInput > 0 || lv.d.handbrake) && std::fabs(vx) < 0.2 && std::fabs(vy) < 0.2) {
        vx = 0;
        vy = 0;
        r = 0;
        for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kWheelSpin + i)] = 0;
    } else if (lv.d.driveInput == 0 && std::fabs(vx) < 0.05 && std::fabs(vy) < 0.05 && std::fabs(r) < 0.02) {
        vx = 0;
        vy = 0;
        r = 0;
    }
}

}  // namespace

bool integrate_wheels(World& world, CarState& car, int simBlock, double f, int fps, double oldSpeed2, double& vx,
                      double& vy, double& r, bool airborne, int inputBits, const SubStepInput* analog,
                      const CarConstants& k) {
    const double dt = f * frame_seconds(fps);
    const DriveTuning t = drive_tuning(world.phys.simP);

    // Drivetrain set-up, steer angle, grip limits, speed drag and slope.
    const DriveSetup d = drivetrain_setup(world, car, simBlock, vx, oldSpeed2, inputBits, analog, k.m0, k.g1);
    const double cd = det_cos(k.delta);
    const double sd = det_sin(k.delta);
    const WheelLimits lim = wheel_limits(world, car, simBlock, k, vx, t.p, airborne);
    const WheelGeometry g = wheel_geometry(k, cd, sd);
    const Level lv{world,
                   car,
                   simBlock,
                   t.p,
                   k,
                   d,
                   lim,
                   g,
                   airborne,
                   speed_drag(world, simBlock, vx, vy),
                   car.car_pseudoGravity * kMetresPerSecondPerSpeed / 0.05};

    // The wheel state starts from the chassis velocity when it is not current.
    if (car.wheelSpinState != 2 || car.wheelStateSize != t.stateSize)
        start_wheel_state(car, d, t, k, vx, vy, r, cd, sd);

    // The internal steps: tyres, drivetrain, chassis.
    const int n = internal_step_count(dt, t.p.H);
    const double h = dt / n;
    StepRecord rec;
    for (int step = 0; step < n; ++step) {
        WheelForceInputs in;
        std::array<double, 4> alpha{}, Fy{};
        tyre_forces(lv, vx, vy, r, in, alpha, Fy, rec);
        const WheelSolveResult res = solve_wheel_forces(world, car, simBlock, d, h, airborne, in);
        rec.telemetry.limiterHit = rec.telemetry.limiterHit || res.limiterHit;
        rec.telemetry.engineTorque = res.engineTorque;
        rec.telemetry.throttle = res.throttle;
        rec.telemetry.absBits = res.absBits;
        rec.telemetry.slipRatio = in.kappa;
        rec.telemetry.slipAngle = alpha;
        if (!airborne) chassis_step(lv, in, Fy, res, h, vx, vy, r, rec);
    }

    // Yaw decay in the air, or the aids and stops on the ground.
    if (airborne)
        airborne_end(world, car, f, dt, vx, vy, r);
    else
        ground_end(lv, rec, dt, vx, vy, r);

    // Telemetry.
    for (std::size_t i = 0; i < 4; ++i) rec.telemetry.loadN[i] = lim.L[i] * k.m0 * kGravity;
    store_drive_telemetry(world, car, d, rec.telemetry);
    return rec.sliding;
}

}  // namespace rivlox
