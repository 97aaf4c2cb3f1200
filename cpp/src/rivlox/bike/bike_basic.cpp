// The basic bike model: the arcade mode of a JSON-defined motorbike. The bike
// moves as a kinematic point with a heading, a lean and a pitch along the
// ground under two vertical probes, flies and lands, rides wheelies and
// stoppies, slides along walls and falls over when it crashes. Also the
// engine torque lookup and the automatic gearbox, which the full model uses
// as well.
#include <cmath>

#include "bike/bike_model.hpp"
#include "bike/bike_vec.hpp"
#include "math/model_units.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using bike_vec::clamp;

// Crash kinds of this model.
constexpr std::int32_t kCrashStepOrWall = 5;
constexpr std::int32_t kCrashHardLanding = 6;
constexpr std::int32_t kCrashLandingPitch = 7;

// The first crash wins: while `crashed` is set, a later impact leaves the recorded kind as it is.
void crash(BikeModel& m, std::int32_t kind) {
    if (m.crashed) return;
    m.crashed = 1;
    m.crashKind = kind;
}

// Once into 0 .. 2 pi.
double wrap_angle(double a) {
    // One correction only, so the caller must pass an angle less than a turn outside the range:
    // 6.5 becomes about 0.217, but 14 would still be above 2 pi.
    if (a > kTwoPi) return a - kTwoPi;
    if (a < 0) return a + kTwoPi;
    return a;
}

double engine_rpm(const BikeModel& m, double throttle) {
    const BikeParams& p = m.params;
    const double wheel = m.speed / p.rear.R * m.ratio(m.gear) * kRpm;
    // Below speed 8 an open throttle may hold the engine above the wheel-driven speed, so the bike
    // can pull away from rest. At full throttle and speed 4 the floor is the idle speed plus 2000;
    // from speed 8 on it is the idle speed alone.
    return js_max(wheel, throttle * 4000 * clamp(1 - m.speed * 0.125, 0, 1) + p.engineIdle);
}

// What one vertical ground probe found.
struct GroundProbe {
    bool counts = false;
    double height = 0;
    Vec3 normal{0.0, 1.0, 0.0};
};

GroundProbe probe_ground(BikeModel& m, const Vec3& q) {
    GroundProbe g;
    if (!m.probe) return g;
    BikeHit hit;
    // Surfaces with a normal y below 0.2 are too steep to be ground. The negated comparison also
    // rejects NaN, and the limit keeps the division below away from zero.
    if (!m.probe(q, Vec3{0.0, 1.0, 0.0}, hit) || !hit.hit || !(hit.normal.y >= 0.2)) return g;
    const Vec3& P = hit.point;
    const Vec3& n = hit.normal;
    g.counts = true;
    // Height of the hit plane straight above or below q, not at the hit point. With normal (0,
    // 0.8, 0.6) and q one unit further along z, the ground is 0.75 lower than the hit.
    g.height = P.y - ((q.x - P.x) * n.x + (q.z - P.z) * n.z) / n.y;
    g.normal = n;
    return g;
}

// The working values of one sub-step.
struct BasicStep {
    BikeInput in;
    double rpm = 0;
    double cs = 1, ss = 0;  // slope terms of the previous pitch
    double brake = 0;
    double yawRate = 0;
    double w = 0;  // share of the lean-steered turn
    double dir = 0;
    double hs = 0;  // horizontal speed
    double sh = 0, ch = 1;
    double groundY = -1e9, groundPitch = 0;
    double y = 0;
    GroundProbe rear;
};

void take_inputs(const BikeModel& m, const BikeInput& input, BasicStep& s) {
    s.in = input;
    // Rider lean and pitch still pass after a crash, so they keep feeding the smoothing and the
    // pitch in flight.
    if (m.crashed) {
        s.in.steer = 0;
        s.in.throttle = 0;
        s.in.frontBrake = 0;
        s.in.rearBrake = 0;
    }
}

void smooth_rider(BikeModel& m, const BasicStep& s, double dt) {
    // The weight is capped at 1 so that a long sub-step lands on the target instead of
    // overshooting it; dt 0.01 closes 8 % of the gap.
    const double a = js_min(1, dt * 8);
    m.riderLeanSmooth = a * (s.in.riderLean - m.riderLeanSmooth) + m.riderLeanSmooth;
    m.riderPitchSmooth = a * (s.in.riderPitch - m.riderPitchSmooth) + m.riderPitchSmooth;
}

void engine_speed(BikeModel& m, BasicStep& s, double dt) {
    // The shift decision needs the speed in the present gear; a shift then makes this value stale,
    // hence the second calculation below.
    s.rpm = engine_rpm(m, s.in.throttle);
    if (m.options.autoShift && !m.crashed) m.auto_shift(s.rpm);
    if (m.shiftTimer > 0) m.shiftTimer -= dt;
    // The gear may have changed.
    s.rpm = engine_rpm(m, s.in.throttle);
    m.engineSpeed = s.rpm / kRpm;
}

void speed_along(BikeModel& m, BasicStep& s, double dt, double g) {
    const BikeParams& p = m.params;
    const double M = m.derived.totalMass;
    if (m.airborne) {
        // In the air `speed` is the horizontal speed and only drag acts on it; `s.brake` stays 0.
        m.speed -= dt * 0.5 * 1.2 * p.aeroCdA * m.speed * m.speed / M;
        return;
    }
    // Negative torque is cut to 0, so engine braking does not slow the bike in this model. No
    // drive arrives while a gear change is running.
    double drive =
        m.shiftTimer > 0 ? 0 : js_max(0, m.engine_torque(s.rpm, s.in.throttle)) * m.ratio(m.gear) * 0.92 / p.rear.R;
    drive = js_min(drive, p.tyreMu * M * g * 0.75);
    s.brake = js_min(s.in.rearBrake * p.brakeRear / p.rear.R + s.in.frontBrake * p.brakeFront / p.front.R,
                     p.tyreMu * M * g * 1.05);
    // Sliding on its side replaces the brakes, whose inputs are already zero after a crash: a
    // fixed half g.
    if (m.crashed) s.brake = M * 0.5 * g;
    // Brakes and rolling resistance do not act at standstill or in reverse.
    const double resist = m.speed > 0 ? p.aeroCdA * 0.6 * m.speed * m.speed + M * 0.015 * g + s.brake : 0;
    m.speed = ((drive - resist) - M * g * s.ss) * dt / M + m.speed;
    // Throttle or brake holds the bike at 0 instead of letting a slope pull it backwards. With
    // neither, it may roll back, at most at speed 3.
    if (m.speed < 0 && (s.in.throttle > 0 || m.crashed || s.brake > 0)) m.speed = 0;
    m.speed = js_max(m.speed, -3);
}

void lean_over(BikeModel& m, const BasicStep& s, double dt) {
    const BikeParams& p = m.params;
    // Grip can allow less lean than the bike's own limit: friction 1 gives atan(0.97), about 0.77
    // rad.
    const double limit = js_min(p.leanMax, det_atan(p.tyreMu * 0.97));
    const double k = clamp((m.speed - 1) / 12, 0, 1);
    if (m.crashed) {
        // The bike falls onto its side.
        const double side = m.lean < 0 ? -1.0 : 1.0;
        // An upright bike falls to the positive side. The rate is capped at 3 rad/s until the lean
        // is within 0.5 rad of 1.45.
        m.lean += clamp((side * 1.45 - m.lean) * 6, -3, 3) * dt;
    } else if (!m.airborne) {
        const double e = (limit * k * s.in.steer - m.lean) * 6;
        const double most = std::fabs(m.speed) * 0.02 + 2.2;
        m.lean += clamp(e, -most, most) * dt;
    }
}

void yaw_rate(const BikeModel& m, BasicStep& s, double g) {
    const BikeParams& p = m.params;
    // Set before the early return because the steering angle at the end of the sub-step uses it in
    // the air too. It runs from 0 at speed 1 to 1 at speed 5.
    s.w = clamp((m.speed - 1) * 0.25, 0, 1);
    if (m.airborne || m.crashed) {
        s.yawRate = 0;
        return;
    }
    // Blends handlebar steering at low speed with a balanced turn, g * tan(lean) / speed; at speed
    // 3 each counts half. The lean is the one `lean_over` has just updated.
    s.yawRate = (1 - s.w) * m.speed * s.in.steer * 0.6 / p.wheelbase + det_tan(m.lean) * (s.w * g) / js_max(m.speed, 1);
    if (m.wheelie > 0.15) s.yawRate *= 0.3;
}

void slide_out(BikeModel& m, const BasicStep& s, double dt) {
    // Only throttle above 0.7 pushes the tail out: 0.85 gives 0.5, and with a lean of 0.5 rad or
    // more the target is 0.175 rad.
    const double pf = js_max(0, s.in.throttle - 0.7) / 0.3;
    double target = 0;
    if (!m.airborne && !m.crashed && m.speed > 6)
        target =
            js_min(1, std::fabs(m.lean) * 2) * (sign_or_zero(m.lean) * 0.35 * pf) + s.in.rearBrake * 0.3 * s.in.steer;
    m.slide += js_min(1, dt * 4) * (target - m.slide);
}

void move_horizontally(BikeModel& m, BasicStep& s, double dt) {
    m.heading += s.yawRate * dt;
    s.dir = m.heading - m.slide;
    // On the ground `speed` runs along the slope and needs the cosine; in the air it is horizontal
    // already.
    s.hs = m.airborne ? m.speed : m.speed * s.cs;
    m.ref.x += det_sin(s.dir) * s.hs * dt;
    m.ref.z += det_cos(s.dir) * s.hs * dt;
    // The wheels lie along the heading, not along the sliding direction of travel, so the probes
    // use these terms.
    s.sh = det_sin(m.heading);
    s.ch = det_cos(m.heading);
}

void find_ground(BikeModel& m, BasicStep& s) {
    const BikeParams& p = m.params;
    const auto under = [&](double z) { return Vec3{m.ref.x + z * s.sh, m.ref.y + z * 0, m.ref.z + z * s.ch}; };
    s.rear = probe_ground(m, under(p.rear.pos.z));
    const GroundProbe front = probe_ground(m, under(p.front.pos.z));
    if (s.rear.counts && front.counts) {
        s.groundPitch = det_atan2(front.height - s.rear.height, p.front.pos.z - p.rear.pos.z);
        s.groundY = (front.height + s.rear.height) * 0.5;
        return;
    }
    // One probe cannot give a slope, so the last ground pitch is kept, without the wheelie angle.
    s.groundPitch = m.pitch - m.wheelie;
    if (s.rear.counts)
        s.groundY = s.rear.height;
    else if (front.counts)
        s.groundY = front.height;
    else
        s.groundY = -1e9;
}

void follow_ground(BikeModel& m, BasicStep& s, double dt, double g) {
    s.y = m.ref.y;
    if (m.airborne) return;
    // Where the bike would be if nothing held it up. `vSpeed` still carries the climb of the
    // previous slope, which is what lifts the bike off at a crest.
    const double yFree = m.vSpeed * dt + m.ref.y - g * 0.5 * dt * dt;
    if (yFree - 0.01 > s.groundY) {
        // Take-off: the flight below runs in this sub-step already.
        m.speed = s.hs;
        m.airborne = 1;
        s.y = yFree;
        m.pitch = s.groundPitch;
        m.airPitchRate = 0;
        m.vSpeed -= g * dt;
    } else if (s.groundY - m.ref.y > 0.5) {
        // A step up too high to climb: bounce back.
        if (m.speed > 13 && !m.crashed) crash(m, kCrashStepOrWall);
        m.speed = m.speed * -0.2;
        // Twice the distance `move_horizontally` has just added, so the bike ends one step behind
        // where it began. The height stays the old one.
        m.ref.x -= 2 * (det_sin(s.dir) * s.hs * dt);
        m.ref.z -= 2 * (det_cos(s.dir) * s.hs * dt);
    } else {
        // The climb rate kept for the next sub-step's take-off test: a pitch of 0.1 at horizontal
        // speed 20 gives about 2.
        m.vSpeed = clamp(det_tan(clamp(s.groundPitch, -1, 1)) * (s.cs * m.speed), -15, 15);
        m.pitch = s.groundPitch + m.wheelie;
        s.y = s.groundY;
    }
}

void fly(BikeModel& m, BasicStep& s, double dt, double g) {
    if (!m.airborne) return;
    s.y += m.vSpeed * dt;
    m.vSpeed -= g * dt;
    // The raw input, not the smoothed one.
    m.airPitchRate += ((-s.in.riderPitch * 2.5) - m.airPitchRate * 0.5) * dt;
    m.pitch += m.airPitchRate * dt;
    if (!(s.groundY >= s.y)) return;

    // Landing.
    const double gp = s.groundPitch;
    // Closing speed at right angles to the slope. Falling at 10 gives 10 on the flat, but with
    // speed 20 onto a slope of -0.3 only about 3.6, so a matching downslope softens the landing.
    const double vn = -(det_cos(gp) * m.vSpeed - det_sin(gp) * m.speed);
    if (!m.crashed && (vn > 15.6 || std::fabs(m.pitch - gp) > 0.9))
        crash(m, vn > 15.6 ? kCrashHardLanding : kCrashLandingPitch);
    // Only the velocity along the slope survives the landing, and it cannot turn backwards.
    m.speed = js_max(0, det_cos(gp) * m.speed + det_sin(gp) * m.vSpeed);
    s.y = s.groundY;
    m.vSpeed = det_sin(gp) * m.speed;
    m.airborne = 0;
    m.wheelie = 0;
    m.wheelieRate = 0;
    m.pitch = gp;
    const BikeParams& p = m.params;
    // The impact presses both ends in beyond their rest sag, up to full travel: 10 adds 0.12.
    // `settle_suspension` lets them out again.
    m.comp[0] = js_min(p.forkTravel, vn * 0.012 + m.derived.forkSag);
    m.comp[1] = js_min(p.swingTravel, vn * 0.012 + m.derived.swingSag);
}

// One wall probe at q; the callback reads the model's position, which stands
// at the reference point's mass-centre height meanwhile.
void wall_probe(BikeModel& m, BasicStep& s, const Vec3& q) {
    const Vec3 kept = m.pos;
    m.pos = Vec3{m.ref.x, m.derived.massCentre.y + m.ref.y, m.ref.z};
    BikeHit hit;
    const bool answered = m.probe(q, Vec3{0.0, 1.0, 0.0}, hit);
    const Vec3 at = m.pos;
    // Restored before any return, because `rebuild_body` derives the velocity from the previous
    // `pos`.
    m.pos = kept;
    if (!answered || !hit.obstacleHit) return;

    const Vec3& W = hit.obstaclePoint;
    Vec3 N = hit.obstacleNormal;
    // Signed distance to the wall plane: negative means that q is behind the surface.
    double pen = ((q.y - W.y) * N.y + (q.x - W.x) * N.x) + (q.z - W.z) * N.z;
    // A two-sided wall has no fixed front, so the normal is turned to face the side on which the
    // mass centre stands.
    if (hit.obstacleTwoSided && bike_vec::dot(bike_vec::sub(at, W), N) < 0) {
        pen = -pen;
        N.x = -N.x;
        N.z = -N.z;
    }
    // A point in front does not touch, and one a full unit or more behind is not treated as
    // contact.
    if (!(-1 < pen && pen < 0)) return;
    const Vec3 flat{N.x, 0.0, N.z};
    const double length = std::sqrt((flat.y * flat.y + flat.x * flat.x) + flat.z * flat.z);
    // The wall must be steep enough: a normal whose horizontal part is below 0.5 is left to the
    // ground probes.
    if (length < 0.5) return;
    const Vec3 n = vec3_normalize(flat);

    double vx = det_sin(s.dir) * s.hs, vz = det_cos(s.dir) * s.hs;
    // `pen` is negative, so subtracting moves the bike out along the normal.
    m.ref.z -= n.z * pen;
    m.ref.x -= n.x * pen;
    const double vn = n.x * vx + n.z * vz;
    // A bike already moving away is only pushed out; its speed and heading stay.
    if (!(vn < 0)) return;
    m.impactPeak = js_max(m.impactPeak, -vn);
    if (!m.crashed && -vn > 12) crash(m, kCrashStepOrWall);
    vx -= n.x * vn;
    vz -= n.z * vn;
    const double W2 = det_hypot(vx, vz);
    m.speed = W2 * 0.9;
    // Below this the remaining direction is too weak to steer by, so the heading is kept. The
    // arguments are (x, z) because heading 0 points along +z.
    if (W2 > 0.5) {
        m.heading = det_atan2(vx, vz);
        m.slide = 0;
    }
}

void slide_along_walls(BikeModel& m, BasicStep& s) {
    if (!m.probe) return;
    const BikeParams& p = m.params;
    const double z = p.front.pos.z;
    // First the front wheel's centre, then the mass centre, which starts from the position the
    // first probe may have corrected. Both need `ref.y` of this sub-step.
    wall_probe(m, s, Vec3{m.ref.x + z * s.sh + 0, m.ref.y + z * 0 + p.front.R, m.ref.z + z * s.ch + 0});
    wall_probe(m, s, Vec3{m.ref.x, m.derived.massCentre.y + m.ref.y, m.ref.z});
}

void wheelie_and_stoppie(BikeModel& m, const BasicStep& s, double dt) {
    double o = 0;
    if (!m.airborne && !m.crashed) {
        const double pitch = s.in.riderPitch;
        if (s.in.throttle > 0.8 && m.gear <= 2 && m.speed < 20 && (pitch < -0.3 || m.speed < 10))
            o = (js_max(0, -pitch) * 0.5 + (s.in.throttle - 0.8) * 0.5 / 0.2) * (1 - m.speed / 20);
        else if (s.in.frontBrake > 0.85 && 3 < m.speed && m.speed < 18)
            o = (js_max(0, pitch) * 0.5 + 1) * ((s.in.frontBrake - 0.85) * -0.45 / 0.15);
    }
    // A damped spring pulls the angle to the target `o`, which is 0 in the air and after a crash,
    // so a wheelie or stoppie then dies away by itself.
    m.wheelieRate += ((o - m.wheelie) * 40 - m.wheelieRate * 10) * dt;
    m.wheelie = clamp(m.wheelie + m.wheelieRate * dt, -0.5, 1.1);
    // `follow_ground` set the pitch with the old wheelie angle; this brings it up to date for
    // `rebuild_body`.
    if (!m.airborne) m.pitch = m.wheelie + s.groundPitch;
}

void settle_suspension(BikeModel& m, const BasicStep& s, double dt) {
    const double a = js_min(1, dt * 6);
    m.comp[0] += a * ((!m.airborne ? s.in.frontBrake * 0.04 : 0) + m.derived.forkSag - m.comp[0]);
    m.comp[1] += (m.derived.swingSag - m.comp[1]) * a;
}

void spin_wheels(BikeModel& m, double dt) {
    const BikeParams& p = m.params;
    m.spin[0] = m.speed / p.front.R;
    // The driven wheel turns 5 % faster than the road during a wheelie.
    m.spin[1] = (m.wheelie > 0.05 ? js_max(m.speed, 0) * 1.05 : m.speed) / p.rear.R;
    for (int i = 0; i < 2; ++i) m.spinAngle[i] = wrap_angle(m.spinAngle[i] + m.spin[i] * dt);
}

Quat q_yaw(double a) { return Quat{det_cos(a / 2), 0.0, det_sin(a / 2), 0.0}; }
// Pitch and roll take the negated angle so that a positive pitch raises the nose and a positive
// lean tips towards the side of a positive yaw.
Quat q_pitch(double a) { return Quat{det_cos(-a / 2), det_sin(-a / 2), 0.0, 0.0}; }
Quat q_roll(double a) { return Quat{det_cos(-a / 2), 0.0, 0.0, det_sin(-a / 2)}; }

// The rigid-body view of the bike: orientation, mass-centre position and
// velocity, from the wheel that stays on the ground.
void rebuild_body(BikeModel& m, const BasicStep& s, double dt) {
    m.orient = quat_mul(quat_mul(q_yaw(m.heading), q_pitch(m.pitch)), q_roll(m.lean));
    const Quat qG = quat_mul(quat_mul(q_yaw(m.heading), q_pitch(m.pitch - m.wheelie)), q_roll(m.lean));
    const BikeParams& p = m.params;
    // A wheelie turns about the rear wheel, a stoppie about the front one. That wheel is placed
    // with the ground pitch alone, then the mass centre is hung from it with the full pitch.
    const double zc = m.wheelie >= 0 ? p.rear.pos.z : p.front.pos.z;
    const Vec3 mc = m.derived.massCentre;
    const Vec3 base = bike_vec::add(m.ref, quat_rotate(qG, Vec3{0.0, 0.0, zc}));
    const Vec3 newPos = bike_vec::add(base, quat_rotate(m.orient, Vec3{mc.x - 0, mc.y - 0, mc.z - zc}));
    // Taken from the change of position, so wall corrections and landings show up in it; dt must
    // not be 0.
    m.vel = Vec3{(newPos.x - m.pos.x) / dt, (newPos.y - m.pos.y) / dt, (newPos.z - m.pos.z) / dt};
    m.pos = newPos;
    m.angVel = Vec3{};
    m.airMask = m.airborne ? 3 : 0;
    m.groundNormal = s.rear.counts ? s.rear.normal : Vec3{0.0, 1.0, 0.0};
}

void fill_telemetry(BikeModel& m, const BasicStep& s) {
    auto& t = m.telemetry;
    t[0] = 1;
    t[1] = m.speed;
    t[2] = m.lean / kDegree;
    t[3] = m.pitch / kDegree;
    t[4] = m.steer / kDegree;
    t[6] = s.rpm;
    t[7] = m.gear;
    t[8] = s.in.throttle;
    t[9] = 1;
    t[10] = s.yawRate / kDegree;
    // Sideways acceleration in g, with a fixed 9.81 whatever `options.gravity` says.
    t[11] = m.speed * s.yawRate / 9.81;
    t[12] = t[24] = m.airborne ? 0 : 1;
    t[39] = m.crashed;
    t[40] = m.crashKind;
    t[42] = m.derived.totalMass;
    t[44] = m.slide / kDegree;
    t[45] = m.wheelie / kDegree;
}

}  // namespace

double BikeModel::ratio(std::int32_t n) const {
    // Gears count from 1. Any other number gives ratio 0, which means no drive and an engine speed
    // set by idle and throttle.
    if (n < 1 || std::size_t(n) > params.gears.size()) return 0;
    return params.gears[std::size_t(n - 1)] * params.finalDrive;
}

double BikeModel::engine_torque(double r, double t) const {
    const auto& c = params.torqueCurve;
    double T = 0;
    if (c.empty()) {
        T = 0;  // a curve is never empty once read; no torque without one
    } else if (c.front()[0] >= r) {
        T = js_max(0, r) * c.front()[1] / c.front()[0];  // linear from zero
    } else if (r >= c.back()[0]) {
        T = c.back()[1];
    } else {
        // Stops at the first point not below r, so r lies above the point before it and the
        // divisor is positive. Between (4000, 60) and (8000, 80), 5000 gives 65.
        std::size_t i = 1;
        while (i + 1 < c.size() && !(r <= c[i][0])) ++i;
        T = (r - c[i - 1][0]) / (c[i][0] - c[i - 1][0]) * (c[i][1] - c[i - 1][1]) + c[i - 1][1];
    }
    // Above the limit the throttle is cut and only engine braking is left.
    if (r > params.engineLimit) t = 0;
    // Engine braking when the throttle is closed.
    return T * t - (r * 0.0022 + 4) * (1 - t);
}

void BikeModel::auto_shift(double r) {
    if (shiftTimer > 0) return;
    const std::int32_t before = gear;
    // At most one gear per call. With a redline of 10000 it shifts up above 9700 and down below
    // 4500; the clamp keeps a negative gear from becoming a huge unsigned number.
    if (std::size_t(js_max(gear, 0)) < params.gears.size() && r > params.engineRedline * 0.97)
        gear += 1;
    else if (gear > 1 && r < params.engineRedline * 0.45)
        gear -= 1;
    if (gear != before) shiftTimer = 0.08;
}

void BikeModel::dynamics_basic(const BikeInput& input, double dt) {
    const double g = options.gravity;
    BasicStep s;
    take_inputs(*this, input, s);
    smooth_rider(*this, s, dt);
    engine_speed(*this, s, dt);
    // Pitch less wheelie is the slope found in the previous sub-step; the new ground is probed
    // only after the bike has moved.
    s.cs = det_cos(pitch - wheelie);
    s.ss = det_sin(pitch - wheelie);
    speed_along(*this, s, dt, g);
    lean_over(*this, s, dt);
    yaw_rate(*this, s, g);
    slide_out(*this, s, dt);
    move_horizontally(*this, s, dt);
    find_ground(*this, s);
    follow_ground(*this, s, dt, g);
    fly(*this, s, dt, g);
    // Written once the ground and flight steps have settled the height; the wall probes and
    // `rebuild_body` read it.
    ref.y = s.y;
    slide_along_walls(*this, s);
    wheelie_and_stoppie(*this, s, dt);
    settle_suspension(*this, s, dt);
    spin_wheels(*this, dt);
    // The steering angle stands still after a crash.
    if (!crashed)
        steer = slide * 0.6 +
                (det_atan(s.yawRate * params.wheelbase / js_max(speed, 1)) * s.w + (1 - s.w) * s.in.steer * 0.6);
    rebuild_body(*this, s, dt);
    fill_telemetry(*this, s);
}

}  // namespace rivlox
