// The full bike model: bike and rider as one rigid body with a steerable
// front assembly on a telescopic fork, a swingarm, two spinning wheels with
// crowned tyres, an engine coupled through a slipping clutch and a gearbox,
// brakes with optional anti-lock, a rider whose lean and fore-aft shift move
// the mass centre, and the optional rider assists (steering assist, traction
// and wheelie control, automatic gearbox and clutch).
#include <cmath>

#include "bike/bike_model.hpp"
#include "bike/bike_vec.hpp"
#include "math/model_units.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using namespace bike_vec;

// Crash kinds of this model.
constexpr std::int32_t kCrashLeanLimit = 2;
constexpr std::int32_t kCrashHead = 3;
constexpr std::int32_t kCrashUpsideDown = 4;
constexpr std::int32_t kCrashWall = 8;
constexpr std::int32_t kCrashBodyPoint = 10;  // plus the point's index

// The first cause wins: once m.crashed is set, later calls leave crashKind alone. In one sub-step,
// body contacts are tested before walls and walls before attitude, so that order decides which
// kind is recorded.
void crash(BikeModel& m, std::int32_t kind) {
    if (m.crashed) return;
    m.crashed = 1;
    m.crashKind = kind;
}

double length_of(const Vec3& v) { return std::sqrt(dot(v, v)); }

// Corrects by one turn at most, which is enough because the angle grows by only one sub-step of
// spin per call: 200 rad/s over 1 ms is 0.2 rad.
double wrap_angle(double a) {
    if (a > kTwoPi) return a - kTwoPi;
    if (a < 0) return a + kTwoPi;
    return a;
}

// What one wheel found and did in this sub-step.
struct WheelWork {
    bool contact = false;
    Vec3 Wc{}, axleW{}, travelW{};
    Vec3 Pc{}, n{0.0, 1.0, 0.0};
    Vec3 Fw{};
    double N = 0, Fx = 0, Fy = 0, kappa = 0, gamma = 0, Re = 0, Mz = 0, slope = 0;
    std::int32_t surface = 1;
};

// Scratch data of one sub-step, rebuilt on each call of dynamics_full. X, U and Z are the bike's
// axes in the world frame; F and tau collect force and torque about the mass centre until
// integrate applies them.
struct FullStep {
    BikeInput in;
    double R[9]{};
    Vec3 X{}, U{}, Z{};
    double M = 0, g = 0, h = 0;
    Vec3 F{}, tau{};
    double u = 0;  // forward speed
    WheelWork w[2];
    double ratio = 0, wheelRpm = 0, engineRpm = 0;
    double T = 0;  // effective throttle
    double leanG = 0, pitchG = 0, rr = 0;
    double ts = 0, tg = 0, tr = 0;
};

// Works on a copy, so the caller's record is unchanged. After a crash the clutch and shift values
// still pass through, while both brakes are held at 0.3 to slow the wheels.
void take_inputs(const BikeModel& m, const BikeInput& input, FullStep& s) {
    s.in = input;
    if (m.crashed) {
        s.in.steer = 0;
        s.in.throttle = 0;
        s.in.frontBrake = 0.3;
        s.in.rearBrake = 0.3;
        s.in.riderLean = 0;
        s.in.riderPitch = 0;
    }
}

void rider_and_loads(BikeModel& m, FullStep& s) {
    const BikeParams& p = m.params;
    // First-order smoothing with a time constant of 1/8 s: a 1 ms sub-step closes 0.8 % of the
    // gap. The cap at 1 stops a long step from overshooting the input.
    const double a = js_min(1, s.h * 8);
    m.riderLeanSmooth = a * (s.in.riderLean - m.riderLeanSmooth) + m.riderLeanSmooth;
    m.riderPitchSmooth = a * (s.in.riderPitch - m.riderPitchSmooth) + m.riderPitchSmooth;
    // Gravity acts at the mass centre as the rider shifts it.
    const double share = p.massRider / s.M;
    // The rider's shift is scaled by his share of the mass. With the default geometry and a share
    // of 75/270, a full lean moves the centre (0.309 * 0.5 + 0.12) * 0.278, about 0.076 m
    // sideways. Only the gravity torque sees this; m.pos is not moved.
    const Vec3 d{(det_sin(p.riderLean) * 0.5 + p.riderHang) * m.riderLeanSmooth * share,
                 -std::fabs(m.riderLeanSmooth) * 0.03 * share, p.riderShift * m.riderPitchSmooth * share};
    const double Fg = -s.M * s.g;
    // This and the line setting s.F assign rather than add, so they must run before any step that
    // accumulates force or torque.
    s.tau = cross(mat_mul(s.R, d), Vec3{0.0, Fg, 0.0});
    // Drag and lift.
    const double speed = length_of(m.vel);
    // One factor of speed sits in k and the other in the velocity it multiplies, so drag grows
    // with the square of speed and points against the motion.
    const double k = p.aeroCdA * 0.6 * speed;
    s.F = Vec3{-m.vel.x * k, (Fg - m.vel.y * k) + p.aeroClA * 0.6 * speed * speed, -m.vel.z * k};
    s.u = dot(m.vel, s.Z);
}

// Spring, damping, preload and travel of one wheel's suspension.
struct Suspension {
    double k, c, S, travel;
};

Suspension suspension_of(const BikeModel& m, int i) {
    const BikeParams& p = m.params;
    const BikeDerived& d = m.derived;
    if (i == 0) return Suspension{p.forkK, p.forkC, d.forkStaticForce, p.forkTravel};
    return Suspension{d.swingK, d.swingC, d.swingStaticForce, p.swingTravel};
}

// With no ground load the spring force k * comp + S is balanced by the damper alone, so the wheel
// extends at that force divided by c until comp reaches 0.
void free_wheel(BikeModel& m, FullStep& s, int i, const Suspension& sp) {
    m.comp[i] = clamp(m.comp[i] - ((sp.k * m.comp[i] + sp.S) * s.h) / sp.c, 0, sp.travel);
}

void wheel(BikeModel& m, FullStep& s, int i) {
    const BikeParams& p = m.params;
    const BikeWheelParams& wp = i == 0 ? p.front : p.rear;
    WheelWork& w = s.w[i];
    const Suspension sp = suspension_of(m, i);

    // Where the wheel is.
    Vec3 axle, travel;
    const Vec3 centre = m.fork_geometry(i, m.comp[i], i == 0 ? m.steer : 0, &axle, &travel);
    w.Wc = add(mat_mul(s.R, centre), m.pos);
    w.axleW = mat_mul(s.R, axle);
    w.travelW = mat_mul(s.R, travel);

    // The ground under it, and how far the crowned tyre reaches into it.
    BikeHit hit;
    // The query point lies one rolling radius below the wheel centre along the bike's own up axis.
    // An empty probe, a false return and hit being false are all treated as no ground.
    const bool answered = m.probe && m.probe(sub(w.Wc, scale(wp.R, s.U)), s.U, hit);
    double pen = 0;
    bool inWindow = false;
    Vec3 C{};
    if (answered && hit.hit) {
        w.n = hit.normal;
        w.surface = hit.surface;
        // cd is the direction within the wheel plane that points most nearly into the ground, and
        // C is the centre of the crown's circle. Upright with R 0.3, crown 0.06 and the wheel
        // centre 0.29 m up, C is 0.05 m up and pen is 0.01 m.
        const Vec3 cd = vec3_normalize(sub(scale(dot(w.axleW, w.n), w.axleW), w.n));
        C = add(w.Wc, scale(wp.R - wp.crown, cd));
        pen = wp.crown - dot(sub(C, hit.point), w.n);
        // A depth of 1.5 radii or more is not taken as tyre contact, so no huge spring force
        // arises there. m.contact tests only for a positive depth, so it can differ from w.contact
        // in that case.
        inWindow = 0 < pen && pen < 1.5 * wp.R;
    }
    m.deflection[i] = answered && hit.hit ? pen : -1;
    m.contact[i] = m.deflection[i] > 0;
    if (!inWindow) {
        w.n = answered && hit.hit ? w.n : Vec3{0.0, 1.0, 0.0};
        free_wheel(m, s, i, sp);
        return;
    }
    w.contact = true;
    const Vec3& n = w.n;

    // The contact point's velocity, with the front assembly's own turning.
    w.Pc = sub(C, scale(wp.crown, n));
    Vec3 v = add(m.vel, cross(m.angVel, sub(w.Pc, m.pos)));
    if (i == 0) {
        // The front contact point also moves when the fork turns, about an axis through the
        // steering pivot rather than through the mass centre.
        const Vec3 steerW = mat_mul(s.R, m.derived.steerAxisUnit);
        const Vec3 pivotW = add(mat_mul(s.R, m.derived.pivotRel), m.pos);
        v = add(v, cross(scale(m.steerRate, steerW), sub(w.Pc, pivotW)));
    }

    // Suspension and tyre spring, solved for the compression rate.
    const double kd = m.comp[i] < sp.travel - 1e-6 ? 4000 : 24000;
    double Ft = pen * 150000;
    // Beyond 60 mm a much stiffer spring joins in: at 0.07 m the force is 10500 + 20000 = 30500 N.
    if (pen > 0.06) Ft += (pen - 0.06) * 2000000;
    const double tn = dot(w.travelW, n), vn = dot(v, n);
    const double D = tn * kd * tn + sp.c;
    // q is the compression rate at which the normal force along the travel direction, N * tn,
    // equals c * q + k * comp + S. N itself contains q, and solving for both together gives the
    // divisor D. Treating this damping implicitly keeps the stiff contact stable.
    const double q = ((-vn * kd + Ft) * tn - (m.comp[i] * sp.k + sp.S)) / D;
    // The ground can push but not pull, so a rebounding tyre gives 0 instead of a negative load.
    w.N = js_max(0, (-vn - q * tn) * kd + Ft);

    // Tyre frame and slips.
    const Vec3 lon = vec3_normalize(cross(w.axleW, n));
    const Vec3 lat = cross(n, lon);
    const double vL = dot(lon, v), vT = dot(lat, v);
    w.Re = length_of(sub(w.Pc, w.Wc));
    // Positive when the wheel drives, negative when it brakes: a tread speed of 22 m/s over ground
    // passing at 20 m/s gives 0.1. The floor of 2 m/s keeps the division finite at a standstill.
    w.kappa = (w.Re * m.spin[i] - vL) / js_max(std::fabs(vL), 2);
    const double raw = det_atan2(vT, js_max(std::fabs(vL), 1));
    // The slip angle follows its raw value over a rolled distance of tyreRelax, not over a fixed
    // time. At 20 m/s, 1 ms and 0.25 m, each sub-step closes 8 % of the gap; the cap at 1 prevents
    // overshoot.
    m.slipAngle[i] += js_min(1, js_max(det_hypot(vL, vT), 1) * s.h / p.tyreRelax) * (raw - m.slipAngle[i]);
    w.gamma = det_asin(clamp(-dot(w.axleW, n), -1, 1));
    // Camber thrust enters as an offset to the slip angle, so both share one force curve and one
    // grip limit.
    const double alpha = m.slipAngle[i] - (p.tyreCamber / p.tyreCornering) * w.gamma;

    // Forces.
    const double r = p.tyreMu * 1.6 * 1.4902 / p.tyreCornering;
    const double mu = bike_surface_grip(w.surface) * p.tyreMu;
    bike_tyre_curve(w.N, mu, w.kappa, alpha, r, w.Fx, w.Fy);
    double Fx2 = 0, Fy2 = 0;
    bike_tyre_curve(w.N, mu, w.kappa + 0.001, alpha, r, Fx2, Fy2);
    // A finite difference gives the change of Fx per rad/s of wheel speed, which the spin solvers
    // need for their implicit steps. Past the peak of the curve it would be negative and could
    // shrink their divisors, hence the floor at 0.
    w.slope = js_max(0, (Fx2 - w.Fx) / 0.001) * w.Re / js_max(std::fabs(vL), 2);
    // The aligning torque is the side force on a 35 mm arm that shrinks linearly to nothing at a
    // slip angle of r, about 0.196 rad with the default tyre.
    w.Mz = -w.Fy * 0.035 * js_max(0, 1 - std::fabs(alpha) / r);
    const Vec3 tyre = add(scale(w.Fy, lat), scale(w.Fx, lon));
    w.Fw = add(scale(w.N, n), tyre);
    s.F = add(s.F, w.Fw);
    s.tau = add(s.tau, add(cross(sub(w.Pc, m.pos), w.Fw), scale(w.Mz, n)));

    // The tyre's own force along the travel direction is known only now, so its share of the
    // compression rate is added here to q. This is how braking and drive forces move the
    // suspension.
    m.comp[i] = clamp((dot(w.travelW, tyre) / D + q) * s.h + m.comp[i], 0, sp.travel);
}

// Sets the reference normal from which lean and pitch are measured later. With both wheels off the
// ground it falls back to world up, and airMask is 3.
void ground_summary(BikeModel& m, const FullStep& s) {
    const bool f = s.w[0].contact, r = s.w[1].contact;
    m.airMask = (f ? 0 : 1) + (r ? 0 : 2);
    if (f && r)
        m.groundNormal = vec3_normalize(add(s.w[0].n, s.w[1].n));
    else if (f || r)
        m.groundNormal = vec3_normalize(f ? s.w[0].n : s.w[1].n);
    else
        m.groundNormal = Vec3{0.0, 1.0, 0.0};
}

// The ratio and both rpm figures are taken before auto_shift and the speed match below, so the
// rest of this sub-step works with the earlier values.
void gearbox(BikeModel& m, FullStep& s) {
    const BikeParams& p = m.params;
    s.ratio = m.ratio(m.gear);
    s.wheelRpm = s.ratio * m.spin[1] * kRpm;
    s.engineRpm = m.engineSpeed * kRpm;
    // Engine speed counts only while the clutch is more than 0.9 engaged. Otherwise a slipping
    // clutch would let a revving engine stand in for road speed.
    if (m.options.autoShift && !m.crashed)
        m.auto_shift(js_max((m.clutchEngage > 0.9 ? 1 : 0) * s.engineRpm, s.wheelRpm));
    if (m.shiftTimer > 0) {
        m.shiftTimer -= s.h;
        // The new gear takes the engine to the wheel's speed.
        if (m.shiftTimer <= 0 && m.gear > 0) m.engineSpeed = js_max(p.engineIdle / kRpm, m.ratio(m.gear) * m.spin[1]);
    }
}

void clutch(BikeModel& m, const FullStep& s) {
    const double idle = m.params.engineIdle;
    double target = 0;
    if (m.gear == 0 || m.shiftTimer > 0) {
        target = 0;
    } else if (!m.options.autoClutch) {
        target = 1 - s.in.clutch;
    } else {
        // Pulling away, the clutch bites with engine speed: with an idle of 1300 rpm it starts at
        // 2000, is half engaged at 3250 and full at 4500. Off the throttle it stays closed only
        // while the wheel turns the engine well above idle.
        if (s.in.throttle > 0.05)
            target = clamp((s.engineRpm - idle - 700) / 2500, 0, 1);
        else
            target = s.wheelRpm > idle + 400 ? 1 : 0;
        if (s.wheelRpm > idle + 1500) target = 1;
    }
    // A running shift opens the clutch at once; otherwise it moves towards its target with a time
    // constant of 1/12 s.
    m.clutchEngage = m.shiftTimer > 0 ? 0 : m.clutchEngage + js_min(1, s.h * 12) * (target - m.clutchEngage);
}

void traction_control(BikeModel& m, FullStep& s) {
    const BikeOptions& o = m.options;
    if (m.tcTimer > 0) m.tcTimer -= s.h;
    const WheelWork& rear = s.w[1];
    // Excess rear slip re-arms a 50 ms timer, during which the throttle is cut to 30 %. Holding
    // the cut for that time avoids switching on and off with each sub-step.
    if ((o.tractionControl || o.steerAssist) && rear.contact && rear.kappa > 0.156 && s.in.throttle > 0)
        m.tcTimer = 0.05;
    double w = 1;
    if ((o.steerAssist || o.tractionControl) && rear.contact) {
        // Wheelie control: less throttle as the front unloads or the nose rises.
        const double pitch = det_asin(clamp(dot(s.Z, m.groundNormal), -1, 1));
        const double rate = dot(s.X, m.angVel);
        // A rise of the nose from 0.04 to 0.12 rad fades the throttle from full to none. A
        // positive rate about X lowers the nose, so -rate is the rising speed, and 0.5 rad/s takes
        // off a further 0.4.
        const double w1 = clamp(1 - (pitch - 0.04) / 0.08 - js_max(0, -rate) * 0.8, 0, 1);
        // A bike with no static front load (its mass centre over the rear
        // axle) has nothing to measure the unloading against.
        const double load = m.derived.frontStaticLoad > 0 ? s.w[0].N / m.derived.frontStaticLoad : 0;
        // The front load also scales the throttle: none at a tenth of the static load or less,
        // full from 35 % upwards.
        w = clamp((load - 0.1) * 4, 0, 1) * w1;
    }
    s.T = w * s.in.throttle * (m.tcTimer > 0 ? 0.3 : 1);
}

// The engine and the rear wheel coupled through the clutch, solved
// implicitly; a slipping clutch passes its capacity.
void drivetrain(BikeModel& m, const FullStep& s) {
    const BikeParams& p = m.params;
    const double h = s.h, ratio = s.ratio;
    const WheelWork& rear = s.w[1];
    const double Te = m.engine_torque(s.engineRpm, s.T) * 0.95 + js_max(0, p.engineIdle / kRpm - m.engineSpeed) * 0.6;
    const double Kc = m.clutchEngage * 60;
    // The clutch acts as a viscous coupling of stiffness Kc until its torque reaches Cm, 180 Nm
    // when fully engaged.
    const double Cm = m.clutchEngage * 1.5 * 120;
    const double Ie = p.engineInertia, Ir = p.rear.I;
    // The tyre's terms are 0 without contact: a wheel off the ground keeps
    // its force, slope and radius at 0.
    const double Tt = rear.Fx * rear.Re;
    const double S = rear.slope * rear.Re;
    const double we = m.engineSpeed, wr = m.spin[1];

    // Two linear equations in the new engine and wheel speeds. Stepping them explicitly would
    // diverge: with a ratio of 16.9, Kc 60, 1 ms and a wheel inertia of 0.75, the clutch term
    // alone is about 23 times the wheel's inertia term.
    const double a11 = h * Kc + Ie;
    const double b1 = h * Te + Ie * we;
    const double p12 = (-h) * ratio * Kc;
    const double q21 = (-h) * Kc * ratio;
    const double a22 = ((ratio * h) * ratio) * Kc + Ir + (h * rear.Re) * rear.slope;
    const double b2 = (S * wr - Tt) * h + wr * Ir;
    const double det = a22 * a11 - p12 * q21;
    double wr2 = (b2 * a11 - b1 * p12) / det;
    double we2 = (a22 * b1 - b2 * q21) / det;

    const double coupling = (we2 - wr2 * ratio) * Kc;
    // Beyond its capacity the clutch passes a constant torque in the direction of slip, so the two
    // speeds no longer depend on each other and are solved separately.
    if (std::fabs(coupling) > Cm) {
        const double sigma = sign_or_zero(coupling);
        we2 = (Te - sigma * Cm) * h / Ie + we;
        wr2 = ((sigma * Cm * ratio - Tt + S * wr) * h + Ir * wr) / (Ir + h * rear.Re * rear.slope);
    }
    m.engineSpeed = js_max(0, we2);
    m.spin[1] = wr2;
}

// The same implicit step as for the rear wheel, without an engine. Off the ground the force and
// slope are 0 and the wheel keeps its speed.
void front_spin(BikeModel& m, const FullStep& s) {
    const WheelWork& f = s.w[0];
    const double If = m.params.front.I, wf = m.spin[0], h = s.h;
    m.spin[0] = ((f.slope * f.Re * wf - f.Fx * f.Re) * h + If * wf) / (h * f.Re * f.slope + If);
}

void brakes(BikeModel& m, const FullStep& s) {
    const BikeParams& p = m.params;
    const bool abs = m.options.abs;
    const double rearLight = s.M * 0.15 * s.g;  // the rear wheel about to lift
    const bool rearUnloaded = s.w[1].N < rearLight;
    for (int i = 0; i < 2; ++i) {
        const WheelWork& w = s.w[i];
        const double input = i == 0 ? s.in.frontBrake : s.in.rearBrake;
        if (m.absTimer[i] > 0) m.absTimer[i] -= s.h;
        if (abs && w.contact && input > 0 && (w.kappa < -0.144 || (i == 0 && rearUnloaded))) m.absTimer[i] = 0.04;
        double f = 1;
        // While the timer runs, brake torque drops to 35 %, to 10 % at the front if the rear is
        // about to lift, and to nothing once the slip is below -0.5, where the wheel is close to
        // locking.
        if (m.absTimer[i] > 0) f = w.kappa >= -0.5 ? (i == 0 && rearUnloaded ? 0.1 : 0.35) : 0;
        double Tb = input * (i == 0 ? p.brakeFront : p.brakeRear) * f;
        if (abs) {
            // The side force uses up part of the grip and the brake gets the rest. A grip of 1000
            // N with 600 N sideways leaves 800 N, which at a radius of 0.3 m allows 240 + 20 = 260
            // Nm.
            const double grip = bike_surface_grip(w.surface) * p.tyreMu * 0.9 * w.N;
            Tb = w.contact ? js_min(Tb, std::sqrt(js_max(0, grip * grip - w.Fy * w.Fy)) * w.Re + 20) : 0;
        }
        const double I = i == 0 ? p.front.I : p.rear.I;
        const double delta = Tb * s.h / (s.h * w.Re * w.slope + I);
        // A brake can stop a wheel but not reverse it, so a step larger than the remaining speed
        // sets the spin to exactly 0.
        if (delta < std::fabs(m.spin[i]))
            m.spin[i] -= sign_or_zero(m.spin[i]) * delta;
        else
            m.spin[i] = 0;
        m.spinAngle[i] = wrap_angle(m.spinAngle[i] + s.h * m.spin[i]);
    }
}

// wf0 and wr0 are the spins from before the drivetrain step, so the change covers engine, tyre and
// brake together. The body receives the opposite torque, along with the gyroscopic reaction of
// turning the spinning wheels.
void wheel_reactions(BikeModel& m, FullStep& s, double wf0, double wr0) {
    const double If = m.params.front.I, Ir = m.params.rear.I;
    const Vec3 A = scale(If * (m.spin[0] - wf0) / s.h, s.w[0].axleW);
    const Vec3 B = scale(Ir * (m.spin[1] - wr0) / s.h, s.w[1].axleW);
    const Vec3 steerW = mat_mul(s.R, m.derived.steerAxisUnit);
    const Vec3 Gf = cross(add(m.angVel, scale(m.steerRate, steerW)), scale(If * m.spin[0], s.w[0].axleW));
    const Vec3 Gr = cross(m.angVel, scale(Ir * m.spin[1], s.w[1].axleW));
    s.tau = sub(sub(sub(s.tau, A), B), add(Gf, Gr));
}

void steering(BikeModel& m, FullStep& s) {
    const BikeParams& p = m.params;
    const BikeDerived& d = m.derived;
    // Positive when the bike leans towards its +x side; rr has the same sign when that lean is
    // growing.
    s.leanG = det_asin(clamp(-dot(s.X, m.groundNormal), -1, 1));
    s.rr = -dot(m.angVel, s.Z);
    const Vec3 ax = mat_mul(s.R, d.steerAxisUnit);
    const Vec3 Pv = add(mat_mul(s.R, d.pivotRel), m.pos);
    const WheelWork& f = s.w[0];
    s.ts = f.contact ? dot(add(cross(sub(f.Pc, Pv), f.Fw), scale(f.Mz, f.n)), ax) : 0;
    const Vec3 Lf = scale(p.front.I * m.spin[0], f.axleW);
    s.tg = -dot(cross(m.angVel, Lf), ax);
    s.tr = 0;

    if (m.crashed || !m.options.steerAssist) {
        if (!m.crashed) s.tr = s.in.steer * m.options.steerTorque;
        const double torque = m.crashed ? s.tg + s.ts : s.tg + s.ts + s.tr;
        m.steerRate += ((torque - m.steerRate * 6) * s.h) / d.steerInertia;
    } else {
        // The assist steers for the lean the rider asks for.
        const double vm = js_max(std::fabs(s.u), 3);
        // The lean the assist may ask for is limited by both the bike and its grip. With the
        // defaults these are 0.895 and 0.83 rad, so grip decides.
        const double L = js_min(p.leanMax * 0.95, det_atan(p.tyreMu * 0.95));
        m.leanTarget += clamp(L * clamp((s.u - 2) / 10, 0, 1) * s.in.steer - m.leanTarget, -1.6 * s.h, 1.6 * s.h);
        const double e = clamp(s.leanG - m.leanTarget, -0.25, 0.25);
        const double c = clamp(s.rr, -4, 4);
        // The steering angle that balances a steady turn at this lean, corrected for lean error
        // and roll rate. Leaning too far steers further into the lean, which lifts the bike. On
        // target at 0.4 rad, 10 m/s and a 1.4 m wheelbase it is about 0.064 rad.
        const double delta = (p.wheelbase / (vm * vm)) * (det_tan(s.leanG) * s.g + e * 22 + c * 9) / det_cos(p.rake);
        // Below 1.5 m/s the input sets the angle directly, above 4.5 m/s the balance law does, and
        // in between they are blended. Balancing by steering needs forward speed.
        const double s2 = clamp((s.u - 1.5) / 3, 0, 1);
        const double target = clamp((1 - s2) * s.in.steer * p.steerLock * 0.7 + delta * s2, -p.steerLock, p.steerLock);
        m.steerRate = clamp((target - m.steer) * 25, -4, 4);
        // The assist sets the steering rate directly, so this torque moves nothing; it reports
        // what would cancel the tyre and gyroscopic torques.
        s.tr = -(s.tg + s.ts);
    }
    m.steer += s.h * m.steerRate;
    // Clearing the rate at the stop keeps it from building up against the lock and delaying the
    // return.
    if (std::fabs(m.steer) > p.steerLock) {
        m.steer = m.steer > 0 ? p.steerLock : -p.steerLock;
        m.steerRate = 0;
    }
}

void body_assists(BikeModel& m, FullStep& s) {
    if (m.crashed) return;
    const bool anyContact = s.w[0].contact || s.w[1].contact;
    // Holding the bike up at walking pace.
    if (std::fabs(s.u) < 4 && anyContact)
        s.tau = add(s.tau, scale((s.g * s.M * 2.5 * s.leanG + s.rr * 900) * (1 - std::fabs(s.u) * 0.25), s.Z));
    if (m.airMask == 3) {
        // In the air the rider pitches the bike; the assist lines it up with
        // the flight path.
        const double pa = det_asin(clamp(s.Z.y, -1, 1));
        const double fa = det_atan2(m.vel.y, js_max(det_hypot(m.vel.x, m.vel.z), 1));
        double ta = s.in.riderPitch * 150;
        // Positive torque about X lowers the nose, so a nose above 0.4 of the flight path's angle
        // is pushed down. The assist's share is limited to the 150 Nm the rider has at full input,
        // letting him offset it.
        if (m.options.steerAssist) ta += clamp(-dot(m.angVel, s.X) * 60 + (pa - fa * 0.4) * 300, -150, 150);
        s.tau = add(s.tau, scale(ta, s.X));
    }
}

void body_contacts(BikeModel& m, FullStep& s) {
    // Computed before the early returns because the telemetry needs it even when no body point is
    // tested.
    s.pitchG = det_asin(clamp(dot(s.Z, m.groundNormal), -1, 1));
    if (!m.probe) return;
    // The nine probes are skipped while the bike rides near upright, when these points should be
    // clear of the ground.
    if (!(m.crashed || std::fabs(s.leanG) > 0.6 || std::fabs(s.pitchG) > 0.35 || m.airMask == 3)) return;
    const BikeParams& p = m.params;
    const Vec3 points[9] = {
        {p.riderPegs.x, p.riderPegs.y, p.riderPegs.z},
        {-p.riderPegs.x, p.riderPegs.y, p.riderPegs.z},
        {p.riderGrips.x, p.riderGrips.y, p.riderGrips.z},
        {-p.riderGrips.x, p.riderGrips.y, p.riderGrips.z},
        {0.0, 0.13, 0.05},
        {0.0, 0.8, p.rear.pos.z - 0.25},
        {0.0, 1.5, p.riderCg.z + 0.1},  // the rider's head
        {0.0, 0.95, p.front.pos.z + 0.1},
        {0.0, 0.24, p.rear.pos.z + 0.3},
    };
    for (int k = 0; k < 9; ++k) {
        const Vec3 Q = add(mat_mul(s.R, sub(points[k], m.derived.massCentre)), m.pos);
        BikeHit hit;
        if (!m.probe(Q, Vec3{0.0, 1.0, 0.0}, hit) || !hit.hit) continue;
        const Vec3& n = hit.normal;
        const double d = -dot(sub(Q, hit.point), n);
        if (!(0 < d && d < 0.5)) continue;
        const Vec3 r = sub(Q, m.pos);
        const Vec3 vp = add(m.vel, cross(m.angVel, r));
        const double vn = dot(vp, n);
        const Vec3 vt = sub(vp, scale(vn, n));
        const double Fn = js_max(0, d * 80000 - vn * 3000);
        // Friction is 0.6 of the normal force and opposes the sliding. Below 0.5 m/s it shrinks
        // with the speed, so it cannot flip direction from step to step near rest.
        const Vec3 Fp = sub(scale(Fn, n), scale(Fn * 0.6 / js_max(length_of(vt), 0.5), vt));
        s.F = add(s.F, Fp);
        s.tau = add(s.tau, cross(r, Fp));
        // Pegs, the belly and the exhaust may touch lightly; anything else
        // down means a fall.
        const bool scrape = k == 0 || k == 1 || k == 4 || k == 8;
        // The recorded kind identifies the point: a grip at index 2 gives 12, while the head has a
        // kind of its own. Points that may scrape count as a fall only when deeper than 0.15 m.
        if (!m.crashed && (!scrape || d > 0.15)) crash(m, k == 6 ? kCrashHead : kCrashBodyPoint + k);
    }
}

void walls(BikeModel& m, FullStep& s) {
    if (!m.probe) return;
    const Vec3 probes[3] = {s.w[0].Wc, s.w[1].Wc, m.pos};
    for (const Vec3& Q : probes) {
        BikeHit hit;
        m.probe(Q, Vec3{0.0, 1.0, 0.0}, hit);
        // The probe's return value concerns the ground, so a wall is accepted on obstacleHit
        // alone.
        if (!hit.obstacleHit) continue;
        const Vec3& W = hit.obstaclePoint;
        Vec3 N = hit.obstacleNormal;
        double pen = dot(sub(Q, W), N);
        // A two-sided wall is turned to face the mass centre, so the bike is pushed back to the
        // side that holds its centre. For the mass-centre probe itself pen then cannot be
        // negative, leaving the wheel centres to meet such walls.
        if (hit.obstacleTwoSided && dot(sub(m.pos, W), N) < 0) {
            pen = -pen;
            N = Vec3{-N.x, -N.y, -N.z};
        }
        if (!(-1 < pen && pen < 0)) continue;
        const Vec3 r = sub(Q, m.pos);
        const Vec3 vp = add(m.vel, cross(m.angVel, r));
        const double vn = dot(vp, N);
        const Vec3 vt = sub(vp, scale(vn, N));
        // Keeps the highest approach speed met so far; nothing in this step resets it.
        m.impactPeak = js_max(m.impactPeak, -vn);
        const double Fn = js_max(0, -pen * 150000 - vn * 6000);
        const Vec3 Fwall = sub(scale(Fn, N), scale(Fn * 0.3 / js_max(length_of(vt), 0.5), vt));
        s.F = add(s.F, Fwall);
        s.tau = add(s.tau, cross(r, Fwall));
        if (!m.crashed && -vn > 13) crash(m, kCrashWall);
    }
}

void crash_by_attitude(BikeModel& m, const FullStep& s) {
    if (m.crashed) return;
    // The lean limit counts only with a wheel on the ground, about 71 degrees with the default
    // leanMax. In the air only the second test applies, when the up axis is more than about 84
    // degrees from vertical.
    if ((s.w[0].contact || s.w[1].contact) && std::fabs(s.leanG) > m.params.leanMax + 0.3)
        crash(m, kCrashLeanLimit);
    else if (s.U.y < 0.1)
        crash(m, kCrashUpsideDown);
}

// Symplectic Euler: velocities first, then positions; the body rates in the
// bike's frame with the gyroscopic term.
void integrate(BikeModel& m, const FullStep& s) {
    const BikeParams& p = m.params;
    const double h = s.h;
    m.vel = add(m.vel, scale(h / s.M, s.F));
    m.pos = add(m.pos, scale(h, m.vel));
    // The inertias are constant only about the bike's own axes, so the rates are turned into that
    // frame, advanced there and turned back.
    const Vec3 wb{dot(m.angVel, s.X), dot(m.angVel, s.U), dot(m.angVel, s.Z)};
    const Vec3 I{p.inertiaPitch, p.inertiaYaw, p.inertiaRoll};
    const Vec3 Lb{I.x * wb.x, I.y * wb.y, I.z * wb.z};
    const Vec3 gyro = cross(wb, Lb);
    const Vec3 wb2{wb.x + (dot(s.tau, s.X) - gyro.x) / I.x * h, wb.y + (dot(s.tau, s.U) - gyro.y) / I.y * h,
                   wb.z + (dot(s.tau, s.Z) - gyro.z) / I.z * h};
    m.angVel = mat_mul(s.R, wb2);
    // The rate is in the world frame, so it multiplies the orientation from the left. The added
    // half-step stretches the quaternion slightly, which the normalisation undoes.
    const Quat dq = quat_mul(Quat{0.0, m.angVel.x, m.angVel.y, m.angVel.z}, m.orient);
    const double half = h / 2;
    m.orient = quat_normalize(Quat{m.orient[0] + dq[0] * half, m.orient[1] + dq[1] * half, m.orient[2] + dq[2] * half,
                                   m.orient[3] + dq[3] * half});
}

void wheel_telemetry(std::array<double, kBikeTelemetrySize>& t, int at, const BikeModel& m, const WheelWork& w, int i) {
    t[at + 0] = w.contact ? 1 : 0;
    t[at + 1] = w.N;
    t[at + 2] = w.Fx;
    t[at + 3] = w.Fy;
    t[at + 4] = w.kappa;
    t[at + 5] = m.slipAngle[i] / kDegree;
    t[at + 6] = w.gamma / kDegree;
    t[at + 7] = m.comp[i];
    t[at + 8] = w.Mz;
    t[at + 9] = m.spin[i];
    t[at + 10] = m.absTimer[i] > 0 ? 1 : 0;
    t[at + 11] = w.surface;
}

void fill_telemetry(BikeModel& m, const FullStep& s) {
    auto& t = m.telemetry;
    t[0] = 2;
    t[1] = s.u;
    t[2] = s.leanG / kDegree;
    t[3] = s.pitchG / kDegree;
    t[4] = m.steer / kDegree;
    t[5] = m.steerRate / kDegree;
    t[6] = s.engineRpm;
    t[7] = m.gear;
    t[8] = s.T;
    t[9] = m.clutchEngage;
    t[10] = dot(m.groundNormal, m.angVel) / kDegree;
    // Sideways acceleration in units of a fixed 9.81, whatever gravity the options set. s.F
    // includes gravity, so a leaning bike shows part of its weight here.
    t[11] = dot(s.F, s.X) / s.M / 9.81;
    wheel_telemetry(t, 12, m, s.w[0], 0);
    wheel_telemetry(t, 24, m, s.w[1], 1);
    t[36] = s.ts;
    t[37] = s.tg;
    t[38] = s.tr;
    t[39] = m.crashed;
    t[40] = m.crashKind;
    t[41] = m.tcTimer > 0 ? 1 : 0;
    t[42] = s.M;
    t[43] = s.w[1].contact ? dot(sub(m.pos, s.w[1].Pc), m.groundNormal) : 0;
}

}  // namespace

Vec3 BikeModel::fork_geometry(int i, double compression, double steerAngle, Vec3* axle, Vec3* travel) const {
    const BikeDerived& d = derived;
    if (i == 0) {
        // The parameters describe the wheel at its sag, so a compression equal to forkSag gives
        // exactly frontRel. More compression moves the wheel up along the steering axis.
        const Vec3 down = add(scale(compression - d.forkSag, d.steerAxisUnit), d.frontRel);
        if (axle) *axle = rotate_about_axis(Vec3{1.0, 0.0, 0.0}, d.steerAxisUnit, steerAngle);
        if (travel) *travel = d.steerAxisUnit;
        return add(d.pivotRel, rotate_about_axis(sub(down, d.pivotRel), d.steerAxisUnit, steerAngle));
    }
    // Wheel travel is treated as arc length: dividing by the arm's length gives the swing angle,
    // zero at the static sag.
    const double a = (compression - d.swingSag) / d.swingLength;
    const double c = det_cos(a), s = det_sin(a);
    const double dy = d.rearRel.y - d.swingPivotRel.y, dz = d.rearRel.z - d.swingPivotRel.z;
    if (axle) *axle = Vec3{1.0, 0.0, 0.0};
    // The derivative of the wheel centre with respect to compression, so it turns with the arm.
    if (travel)
        *travel = Vec3{0 / d.swingLength, (-dy * s - dz * c) / d.swingLength, (dy * c - dz * s) / d.swingLength};
    return Vec3{(d.rearRel.x - d.swingPivotRel.x) + d.swingPivotRel.x, (dy * c - dz * s) + d.swingPivotRel.y,
                (dy * s + dz * c) + d.swingPivotRel.z};
}

void BikeModel::dynamics_full(const BikeInput& input, double h) {
    FullStep s;
    take_inputs(*this, input, s);
    quat_to_matrix(orient, s.R);
    s.X = Vec3{s.R[0], s.R[3], s.R[6]};
    s.U = Vec3{s.R[1], s.R[4], s.R[7]};
    s.Z = Vec3{s.R[2], s.R[5], s.R[8]};
    s.M = derived.totalMass;
    s.g = options.gravity;
    s.h = h;

    // The order matters from here on: loads start the sums, the wheels supply forces and slopes to
    // the drivetrain and brakes, and integrate must follow the last step that adds to F or tau.
    rider_and_loads(*this, s);
    wheel(*this, s, 0);
    wheel(*this, s, 1);
    ground_summary(*this, s);
    gearbox(*this, s);
    clutch(*this, s);
    traction_control(*this, s);
    const double wf0 = spin[0], wr0 = spin[1];
    drivetrain(*this, s);
    front_spin(*this, s);
    brakes(*this, s);
    wheel_reactions(*this, s, wf0, wr0);
    steering(*this, s);
    body_assists(*this, s);
    body_contacts(*this, s);
    walls(*this, s);
    crash_by_attitude(*this, s);
    integrate(*this, s);
    fill_telemetry(*this, s);
}

}  // namespace rivlox
