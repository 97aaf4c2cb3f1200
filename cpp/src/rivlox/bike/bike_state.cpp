// The bike model's life: creation, placement on the ground, the frame slice
// in 1 ms sub-steps, and the 58-value saved state that carries a bike through
// keyframes, rewinds and replays.
#include <cmath>

#include "bike/bike_model.hpp"
#include "bike/bike_vec.hpp"
#include "math/model_units.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// A frame slice never needs more; a longer one (only a caller's fault) would
// not end.
constexpr int kMaxSubSteps = 100000;

double ceil_of(double x) { return -std::floor(-x); }

}  // namespace

// lo is -1 for two-sided controls and 0 for pedals. An input of 0.5 is 63.5 steps and becomes
// 64/127, while -0.5 becomes -63/127.
double quantize_unit_127(double x, double lo) {
    const double c = bike_vec::clamp(x, lo, 1) * 127;
    const double f = std::floor(c);
    // Halves round up.
    const double r = (c - f >= 0.5 ? f + 1 : f) / 127;
    return bike_vec::clamp(r, lo, 1);
}

// The order matters: set_heading_pose reads options.autoShift, and the mass centre and sags that
// set_params derives.
BikeModel BikeModel::init_state(const BikeParams& p, const BikeOptions& o) {
    BikeModel m;
    m.options = o;
    m.set_params(p);
    m.set_heading_pose(Vec3{}, 0.0, 0.0);
    return m;
}

// Resets the whole motion state to an upright bike on the ground point G, turned by h about the y
// axis; h = 0 faces +z. Both the pose and velocity vectors and the ref, heading and speed values
// are set, so they agree at the start.
void BikeModel::set_heading_pose(const Vec3& G, double h, double v) {
    const double s = det_sin(h * 0.5);
    orient = Quat{det_cos(h * 0.5), s * 0, s, s * 0};
    pos = bike_vec::add(quat_rotate(orient, derived.massCentre), G);
    vel = quat_rotate(orient, Vec3{0.0, 0.0, v});
    angVel = Vec3{};

    // Both ends start at their static sag, the travel at which the static forces in derived were
    // worked out.
    comp = {derived.forkSag, derived.swingSag};
    steer = steerRate = 0;
    spinAngle = {};
    slipAngle = {};
    deflection = {};
    absTimer = {};
    contact = {};
    // Rolling without slip: 15 m/s on a 0.3 m wheel is 50 rad/s.
    spin = {v / params.front.R, v / params.rear.R};

    gear = 1;
    shiftTimer = 0;
    tcTimer = 0;
    clutchEngage = v > 1 ? 1 : 0;
    // The automatic gearbox starts in the gear the speed asks for.
    if (options.autoShift && params.gears.size() >= 2) {
        // Shifts up while the rear wheel would turn the engine above 70% of the redline, for
        // example above 7000 rpm with a redline of 10000. The top gear ends the search whatever
        // the speed.
        while (std::size_t(gear) < params.gears.size() && spin[1] * ratio(gear) * kRpm > params.engineRedline * 0.7)
            gear += 1;
    }
    // The idle speed is a floor, so a bike placed at rest has a running engine.
    engineSpeed = js_max(params.engineIdle / kRpm, spin[1] * ratio(gear));

    riderLeanSmooth = riderPitchSmooth = leanTarget = 0;
    crashed = crashKind = 0;
    crashTime = runTime = 0;
    airMask = 0;
    groundNormal = Vec3{0.0, 1.0, 0.0};

    ref = G;
    heading = h;
    speed = v;
    pitch = lean = slide = vSpeed = wheelie = wheelieRate = airPitchRate = 0;
    airborne = 0;
}

// set_heading_pose must come first: it resets all the state, and the lines after it replace its
// level pose with the full orientation q. Velocity follows q's forward axis, so a bike placed on a
// slope moves along it.
void BikeModel::place_at(const Vec3& G, const Quat& q, double v) {
    const Vec3 f = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    set_heading_pose(G, det_atan2(f.x, f.z), v);
    orient = q;
    pos = bike_vec::add(G, quat_rotate(q, derived.massCentre));
    vel = quat_rotate(q, Vec3{0.0, 0.0, v});
    pitch = det_asin(bike_vec::clamp(f.y, -1, 1));
}

void BikeModel::step(const BikeInput& input, double dt) {
    // Controls on the 1/127 grid of the recorded inputs.
    BikeInput u = input;
    u.steer = quantize_unit_127(input.steer, -1);
    u.riderLean = quantize_unit_127(input.riderLean, -1);
    u.riderPitch = quantize_unit_127(input.riderPitch, -1);
    u.throttle = quantize_unit_127(input.throttle, 0);
    u.frontBrake = quantize_unit_127(input.frontBrake, 0);
    u.rearBrake = quantize_unit_127(input.rearBrake, 0);
    u.clutch = quantize_unit_127(input.clutch, 0);

    // A manual gear change; a running shift does not block it.
    if (!options.autoShift && !crashed && u.shift != 0) {
        // Only the sign of shift counts, one gear per call. The result is held between 0 and the
        // number of gears, and the shift timer starts again even at either end.
        const std::int32_t g = gear + (u.shift > 0 ? 1 : -1);
        const std::int32_t top = std::int32_t(params.gears.size());
        gear = g < 0 ? 0 : (g < top ? g : top);
        shiftTimer = 0.08;
    }

    // Sub-steps of at most 1 ms; the model is chosen before each.
    const double wanted = js_max(1, ceil_of(dt / 0.001 - 1e-9));
    // The limit is applied before the cast to int, which would be undefined for a value too large.
    // NaN fails both comparisons and gives one step.
    const int n = wanted >= kMaxSubSteps ? kMaxSubSteps : (wanted >= 1 ? int(wanted) : 1);
    const double h = dt / n;
    for (int i = 0; i < n; ++i) {
        if (options.mode == 2)
            dynamics_full(u, h);
        else
            dynamics_basic(u, h);
    }

    // Timed once per slice: a crash in any sub-step counts the whole dt.
    runTime += dt;
    if (crashed) crashTime += dt;
}

// The order of the puts is the format, and set_state must take the values in the same order.
// Parameters, options and telemetry are not included, so the receiving model must already have its
// own. The bike mode appends its seven check values after these.
int BikeModel::get_state(std::vector<double>& out) const {
    out.clear();
    const auto put = [&](double v) { out.push_back(v); };
    const auto put_vec = [&](const Vec3& v) {
        put(v.x);
        put(v.y);
        put(v.z);
    };
    put_vec(pos);
    put_vec(vel);
    put_vec(angVel);
    for (double q : orient) put(q);
    put(steer);
    put(steerRate);
    // All of one wheel's values come before the other's: slots 15 to 21 for wheel 0, 22 to 28 for
    // wheel 1.
    for (int w = 0; w < 2; ++w) {
        put(comp[w]);
        put(spin[w]);
        put(spinAngle[w]);
        put(slipAngle[w]);
        put(deflection[w]);
        put(contact[w] ? 1.0 : 0.0);
        put(absTimer[w]);
    }
    put(leanTarget);
    put(engineSpeed);
    put(clutchEngage);
    put(shiftTimer);
    put(gear);
    put(tcTimer);
    put(riderLeanSmooth);
    put(riderPitchSmooth);
    put(crashed);
    put(crashKind);
    put(crashTime);
    put(runTime);
    put(airMask);
    put_vec(groundNormal);
    for (double v : {heading, pitch, lean, speed, slide, vSpeed, wheelie, wheelieRate, airPitchRate}) put(v);
    put(airborne);
    put_vec(ref);
    return int(out.size());
}

// Values past the 58th are ignored, and a null pointer sets everything to 0. derived is not
// recomputed, so set_params must have run on this model before.
void BikeModel::set_state(const double* values, int count) {
    int i = 0;
    // Slot i from values[i] while there are values, 0 after them.
    const auto take = [&]() { return i < count && values ? values[i++] : (++i, 0.0); };
    const auto take_int = [&]() { return trunc_to_int32(take()); };
    const auto take_vec = [&]() {
        // Declared one after another so that the three takes run in the order x, y, z.
        const double x = take(), y = take(), z = take();
        return Vec3{x, y, z};
    };
    pos = take_vec();
    vel = take_vec();
    angVel = take_vec();
    for (double& q : orient) q = take();
    steer = take();
    steerRate = take();
    for (int w = 0; w < 2; ++w) {
        comp[w] = take();
        spin[w] = take();
        spinAngle[w] = take();
        slipAngle[w] = take();
        deflection[w] = take();
        contact[w] = take() != 0;
        absTimer[w] = take();
    }
    leanTarget = take();
    engineSpeed = take();
    clutchEngage = take();
    shiftTimer = take();
    gear = take_int();
    tcTimer = take();
    riderLeanSmooth = take();
    riderPitchSmooth = take();
    crashed = take_int();
    crashKind = take_int();
    crashTime = take();
    runTime = take();
    airMask = take_int();
    groundNormal = take_vec();
    for (double* v : {&heading, &pitch, &lean, &speed, &slide, &vSpeed, &wheelie, &wheelieRate, &airPitchRate})
        *v = take();
    airborne = take_int();
    ref = take_vec();
}

}  // namespace rivlox
