// One internal step of the drivetrain: the anti-lock and traction controls,
// the engine torque, the clutch, the constraint rows of clutch,
// differentials and brakes with their lock iteration, and the new wheel and
// engine spins.
#include <cmath>
#include <cstddef>

#include "drivetrain/drivetrain.hpp"
#include "drivetrain/wheel_system.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

constexpr int kCurveLast = 103;
// A row limit of this size is a permanent lock.
constexpr double kLocked = 1e300;
constexpr int kMaxRows = 8;
// An anti-lock factor below this counts as active.
constexpr double kAbsActive = 0.99;

struct Rows {
    WheelConstraintRow row[kMaxRows];
    int state[kMaxRows] = {};
    int count = 0;
    int clutch = -1;  // index of the clutch row, -1 without one

    int add(const std::array<double, 5>& c, double limit) {
        row[count] = WheelConstraintRow{c, limit};
        return count++;
    }
};

double dot5(const std::array<double, 5>& c, const std::array<double, 5>& w) {
    return (((w[1] * c[1] + w[0] * c[0]) + w[2] * c[2]) + w[3] * c[3]) + w[4] * c[4];
}

double spins_at_wheels(const std::array<double, 5>& w, const DriveSetup& d) {
    return ((w[1] * d.driveShare[0] + w[2] * d.driveShare[1]) + w[3] * d.driveShare[2]) + w[4] * d.driveShare[3];
}

// Anti-lock: a wheel slipping backwards beyond kappa0 under the brake above
// "ABSV" releases its brake towards 5 %, one within half of kappa0 gets it
// back; otherwise the factor holds.
int anti_lock(const World& world, CarState& car, const DriveSetup& d, const DriveTuning& t, double h, bool airborne,
              const WheelForceInputs& in) {
    int bits = 0;
    const double k0 = d.slipScale;
    for (int i = 0; i < 4; ++i) {
        const std::size_t e = std::size_t(i);
        double& factor = car.wheelEngine[std::size_t(kAbsFactor) + e];
        if (world.phys.abs != 0 && d.brakeInput > 0 && !airborne && std::fabs(in.u[e]) > t.p.ABSV) {
            const double kappa = in.u[e] < 0 ? -in.kappa[e] : in.kappa[e];
            if (kappa < -k0)
                factor = js_max(0.05, factor - h / t.p.ABSD);
            else if (kappa > -0.5 * k0)
                factor = js_min(1, h / t.p.ABSU + factor);
        } else {
            factor = 1;
        }
        if (factor < kAbsActive) bits |= 1 << i;
    }
    return bits;
}

// Traction control: driven wheels spinning beyond "TCK" kappa0 cut the
// throttle, by at most 95 %; the cut decays over "TCD".
void traction_control(const World& world, CarState& car, const DriveSetup& d, const DriveTuning& t, double h,
                      bool airborne, const WheelForceInputs& in) {
    double G = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (d.driveShare[i] > 0) G = js_max(G, d.reversing ? -in.kappa[i] : in.kappa[i]);
    double& cut = car.wheelEngine[kTcCut];
    const double k0 = d.slipScale;
    if (world.phys.tc && d.driveInput > 0 && !airborne && G > t.p.TCK * k0)
        cut = js_min(0.95, (G / k0 - t.p.TCK) * h * t.p.TCR + cut);
    else
        cut = js_max(0, cut - h / t.p.TCD);
}

// The engine's torque from its curve at the throttle, less its drag; the
// throttle is cut at the maximum rpm and never below the idle control.
double engine_torque(const World& world, const CarState& car, int simBlock, const DriveSetup& d, const DriveTuning& t,
                     double& throttle, bool& limiterHit) {
    const double rpm = car.wheelEngine[kEngineSpin] * kRpmPerRadPerSecond;
    const double S = d.idleRpm, E = d.maxRpm;
    throttle = car.car_changing_gear == 0 ? (1 - car.wheelEngine[kTcCut]) * d.driveInput : 0.0;
    if (rpm >= E) {
        throttle = 0;
        limiterHit = true;
    }
    throttle = js_max(throttle, js_max(0, js_min(0.5, (S + 100 - rpm) / 300)));

    const double q = rpm * 0.0078125;
    double i0 = js_max(0, js_min(kCurveLast, std::floor(q)));
    if (std::isnan(i0)) i0 = 0;  // a NaN rpm reads the first entry
    const double fr = js_max(0, js_min(1, q - i0));
    const double i1 = js_min(kCurveLast, i0 + 1);
    const DsRecord<SimBlock> block = ds_record_at<SimBlock>(simBlock);
    const double lo = ds_get(world.memory, block[sim_block::kTorqueCurve[int(i0)]]);
    const double hi = ds_get(world.memory, block[sim_block::kTorqueCurve[int(i1)]]);
    // A maximum rpm of 0 would divide the drag by zero; it counts as 1 rpm.
    const double dragE = E > 0 ? E : 1.0;
    return (hi * fr + (1 - fr) * lo) * (throttle * d.torqueScale) -
           (rpm * t.p.FR1 / dragE + t.p.FR0) * ((1 - throttle) * d.peakTorque);
}

// The clutch closes with the wheels above idle, or slips the engine up to
// the launch rpm when pulling away; it opens at once and closes over "CLON".
// Returns the clutch's torque capacity.
double clutch_capacity(CarState& car, const DriveSetup& d, const DriveTuning& t, double h) {
    std::array<double, 5> w{};
    for (std::size_t i = 0; i < 4; ++i) w[i + 1] = car.wheelEngine[std::size_t(kWheelSpin) + i];
    const double rpm = car.wheelEngine[kEngineSpin] * kRpmPerRadPerSecond;
    const double W = spins_at_wheels(w, d) * d.ratio * kRpmPerRadPerSecond;
    const double S = d.idleRpm;
    const double engage = car.wheelEngine[kClutchEngage];

    double c = 0;
    if (d.ratio != 0 && car.car_changing_gear == 0) {
        if ((engage >= 1 && W > S + 100) || (engage < 1 && W > S + 400 && rpm - W < 300)) {
            c = 1;
        } else if (d.driveInput > 0.05) {
            // With no span between idle and launch rpm the clutch closes as
            // soon as the engine runs above idle.
            const double span = d.launchRpm - S;
            c = span != 0 ? js_max(0, js_min(1, (rpm - S) / span)) : (rpm > S ? 1.0 : 0.0);
        } else {
            c = W > S + 400 ? 1.0 : 0.0;
        }
    }
    if (engage <= c) c = js_min(c, engage + h / t.p.CLON);
    car.wheelEngine[kClutchEngage] = c;
    return c * t.p.CLT * d.peakTorque;
}

// Clutch, axle and centre differentials, and the four brakes.
void build_rows(const World& world, const CarState& car, const DriveSetup& d, const DriveTuning& t, double capacity,
                Rows& rows) {
    const double lsd = world.phys.lsd;
    const double m = d.frontShare;
    const double r = d.ratio;
    const double transmitted = std::fabs(r * car.wheelEngine[kClutchTorque]);
    auto axle_limit = [&](double share) {
        if (lsd >= 100) return kLocked;
        if (lsd <= 0) return 0.0;
        return (transmitted * t.p.LSDK * share + t.p.LSDP) * lsd / 100;
    };

    if (capacity > 0)
        rows.clutch = rows.add(
            {1, -r * d.driveShare[0], -r * d.driveShare[1], -r * d.driveShare[2], -r * d.driveShare[3]}, capacity);
    if (m > 0) {
        const double limit = axle_limit(m);
        if (limit > 0) rows.add({0, 1, -1, 0, 0}, limit);
    }
    if (m < 1) {
        const double limit = axle_limit(1 - m);
        if (limit > 0) rows.add({0, 0, 0, 1, -1}, limit);
    }
    if (m > 0 && m < 1) rows.add({0, 0.5, 0.5, -0.5, -0.5}, transmitted + t.p.LSDP);

    const std::array<double, 5> brake[4] = {{0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const double factor = car.wheelEngine[std::size_t(kAbsFactor) + i];
        const double limit = i < 2 ? d.frontBrakeTorque * d.brakeInput * factor + 0
                                   : d.rearBrakeTorque * d.brakeInput * factor + d.handbrakeTorque;
        if (limit > 0) rows.add(brake[i], limit);
    }
}

// Rows that slip fast enough start slipping; all others start stuck.
void initial_row_states(const DriveTuning& t, const std::array<double, 5>& w, Rows& rows) {
    for (int i = 0; i < rows.count; ++i) {
        const double v = dot5(rows.row[i].c, w);
        rows.state[i] = (rows.row[i].limit < kLocked && std::fabs(v) > t.p.SLIP0) ? (v > 0 ? 1 : -1) : 0;
    }
}

// A stuck row whose lock torque exceeds its limit starts slipping; a
// slipping row that turns back sticks again. True when a state changed.
bool update_row_states(const DriveTuning& t, const std::array<double, 5>& w, const std::array<double, 5>& delta,
                       Rows& rows) {
    std::array<double, 5> next{};
    for (std::size_t j = 0; j < 5; ++j) next[j] = w[j] + delta[j];
    bool changed = false;
    for (int i = 0; i < rows.count; ++i) {
        if (!(rows.row[i].limit < kLocked)) continue;
        const double v = dot5(rows.row[i].c, next);
        const double torque = v * t.p.K;
        if (rows.state[i] == 0 && std::fabs(torque) > rows.row[i].limit) {
            rows.state[i] = torque > 0 ? 1 : -1;
            changed = true;
        } else if (rows.state[i] != 0 && rows.state[i] * v < 0) {
            rows.state[i] = 0;
            changed = true;
        }
    }
    return changed;
}

std::array<double, 5> solve(const DriveTuning& t, const DriveSetup& d, double h, double Te, const WheelForceInputs& in,
                            const std::array<double, 5>& w, const Rows& rows) {
    WheelSystemInputs sys;
    sys.RW = t.p.RW;
    sys.IW = t.p.IW;
    sys.IE = t.p.IE;
    sys.h = h;
    sys.m0 = d.mass;
    sys.Te = Te;
    sys.k = in.k;
    sys.Mw = in.M;
    sys.Fx = in.Fx;
    sys.rows = rows.row;
    sys.rowStates = rows.state;
    sys.rowCount = rows.count;
    sys.omega = w;
    sys.K = t.p.K;
    WheelSystem system;
    assemble_wheel_system(sys, system);
    return advance_wheel_state(system.M, system.rhs);
}

}  // namespace

WheelSolveResult solve_wheel_forces(World& world, CarState& car, int simBlock, const DriveSetup& d, double h,
                                    bool airborne, const WheelForceInputs& in) {
    const DriveTuning t = drive_tuning(world.phys.simP);
    WheelSolveResult out;

    // Controls, engine and clutch.
    out.absBits = anti_lock(world, car, d, t, h, airborne, in);
    traction_control(world, car, d, t, h, airborne, in);
    out.engineTorque = engine_torque(world, car, simBlock, d, t, out.throttle, out.limiterHit);
    const double capacity = clutch_capacity(car, d, t, h);

    // The constraint rows and their starting states.
    std::array<double, 5> w{};
    w[0] = car.wheelEngine[kEngineSpin];
    for (std::size_t i = 0; i < 4; ++i) w[i + 1] = car.wheelEngine[std::size_t(kWheelSpin) + i];
    Rows rows;
    build_rows(world, car, d, t, capacity, rows);
    initial_row_states(t, w, rows);

    // Solve, then re-solve while the locks change state.
    out.delta = solve(t, d, h, out.engineTorque, in, w, rows);
    for (int pass = 0; pass < t.lockPasses && rows.count > 0; ++pass) {
        if (!update_row_states(t, w, out.delta, rows)) break;
        out.delta = solve(t, d, h, out.engineTorque, in, w, rows);
    }

    // The new spins and the clutch torque they transmit.
    std::array<double, 5> next{};
    for (std::size_t j = 0; j < 5; ++j) next[j] = w[j] + out.delta[j];
    double clutchTorque = 0;
    if (capacity > 0) {
        const int s = rows.state[rows.clutch];
        clutchTorque = s != 0 ? s * capacity : (next[0] - spins_at_wheels(next, d) * d.ratio) * t.p.K;
    }
    car.wheelEngine[kClutchTorque] = clutchTorque;
    // The engine never falls below 30 % of idle.
    car.wheelEngine[kEngineSpin] = js_max(next[0], d.idleRpm * 0.3 / kRpmPerRadPerSecond);
    for (std::size_t i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kWheelSpin) + i] = next[i + 1];
    return out;
}

}  // namespace rivlox
