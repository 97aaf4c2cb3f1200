// The trailer's two wheels: suspension springs against the ground probes and
// the tyres' rolling and side forces.
#include <cmath>
#include <cstddef>

#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "trailer/trailer_solver.hpp"
#include "trailer/trailer_vec.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::cross;
using trailer::dot;
using trailer::scale;
using trailer::sub;

// (4 pi)^2 and 4 pi: the springs' natural frequency is 2 Hz.
constexpr double kOmega2 = 157.91367041742973;
constexpr double kOmega = 12.566370614359172;
// A wheel stands on ground whose normal makes at least this dot product with
// the trailer's up axis; steeper ground only touches its rim.
constexpr double kWheelGroundDot = 0.3;
// Spring travel, classic units: rest length, lift limit and the bump stop.
constexpr double kRestLength = 192.0;
constexpr double kMaxLift = 384.0;
constexpr double kBumpStop = 326.4;

double wheel_x(int j) { return (j == 0 ? -18.125 : 18.125) * kTrailerGameUnit; }

// NaN stays NaN; below 1 the value itself; else 1.
double fade_of(double speed) {
    const double f = speed / 0.3;
    return (f < 1 || std::isnan(f)) ? f : 1.0;
}

// A force beyond its stability limit takes the limit with its sign.
double limit_force(double F, double limit) {
    if (std::fabs(F) > limit) return F > 0 ? limit : -limit;
    return F;
}

void add_force_at(TrailerSolve& s, const Vec3& r, const Vec3& F) {
    s.force = add(s.force, F);
    s.torque = add(s.torque, cross(r, F));
}

}  // namespace

void trailer_suspension(TrailerSolve& s) {
    const TowState& tow = s.world.tow;
    const double sigma = tow.gravity / kOmega2 * kTrailerUnitsPerMetre;  // static deflection
    const double mw = s.mass.mass * 0.925 * 0.5;                         // sprung mass per wheel
    const double k = mw * kOmega2;
    const double d = mw * 0.7 * kOmega;
    const Vec3& Yt = s.body.axisU;
    for (int j = 0; j < 2; ++j) {
        const std::size_t J = std::size_t(j);
        const ProbeHit& A = tow.wheelProbes[J];
        Vec3 P =
            body_point_to_world(Vec3{wheel_x(j), -kRestLength, -3200.0}, s.body.position, s.rotation, s.mass.centre);
        s.grounded[J] = false;
        s.wheelLoad[J] = 0.0;
        if (A.hit) {
            const double e = dot(A.normal, Yt);
            const double p = dot(sub(P, A.point), A.normal);
            if (e >= kWheelGroundDot && p < 0) {
                // The force point rides up the compressed spring, at most to its lift limit.
                s.grounded[J] = true;
                const double pen = -p / e;
                P = add(P, scale(Yt, js_min(pen, kMaxLift)));
                const BodyState state{s.body.position, s.body.velocity, s.body.angularVelocity};
                const Vec3 v = BodyState::point_velocity(state, P);
                const double q = (pen - (kRestLength - sigma)) / kTrailerUnitsPerMetre;
                double load = 0.0;
                if (q > 0) {
                    load = k * q + d * (-dot(v, A.normal) / e);
                    const double bump = pen - kBumpStop;
                    if (bump > 0) load = load + 4 * k * bump / kTrailerUnitsPerMetre;
                }
                s.wheelLoad[J] = js_max(0, load);
            }
        }
        s.wheelPoint[J] = P;
    }
}

void trailer_tyres(TrailerSolve& s) {
    TowState& tow = s.world.tow;
    const ChassisBody& b = s.body;
    for (int j = 0; j < 2; ++j) {
        const std::size_t J = std::size_t(j);
        const double L = s.wheelLoad[J];
        if (!s.grounded[J] || !(L > 0)) continue;
        const Vec3& P = s.wheelPoint[J];
        const Vec3 r = trailer_lever(s, P);
        const Vec3& n = tow.wheelProbes[J].normal;

        // The suspension load along the ground normal.
        add_force_at(s, r, scale(n, L));

        // Rolling and side directions in the ground plane.
        Vec3 f = sub(b.axisF, scale(n, dot(b.axisF, n)));
        const double fl = std::sqrt(dot(f, f));
        if (fl < 1e-6) continue;
        f = trailer::divide(f, fl);
        const Vec3 side = cross(n, f);

        // Contact velocity, slip and the low-speed fade.
        const Vec3 w = add(b.velocity, cross(b.angularVelocity, r));
        const double vl = dot(w, f), vs = dot(w, side);
        const double speed = det_hypot(vl, vs);
        const double G = L * tow.gripGravity / tow.gravity;
        const double m = std::fabs(vl) < 0.5 ? 0.5 : std::fabs(vl);
        const double alpha = det_atan2(vs, m);
        const double fade = fade_of(speed);

        // Side force on the tyre curve, rolling resistance (five times on surface 4).
        const double x = 12 * alpha;
        const double y = det_sin(1.4 * det_atan(x + 0.3 * (x - det_atan(x))));
        double Fs = y * (-0.9 * G) * fade;
        const double coefficient = tow.wheelProbes[J].surface == 4 ? 0.075 : 0.015;
        double Fr = -coefficient * G * js_max(-1, js_min(1, 2 * vl));

        // No more than half of what stops the contact point in one step.
        const Vec3 rs = cross(r, side);
        Fs = limit_force(Fs, std::fabs(vs) / (1 / s.mass.mass + dot(rs, trailer_inv_inertia(s, rs))) / s.dt * 0.5);
        Fr = limit_force(Fr, std::fabs(vl) / ChassisBody::impulse_denominator(b, P, f) / s.dt * 0.5);

        tow.wheelSkid[J] = std::fabs(alpha) > 0.14 && speed > 3 ? 1 : 0;
        add_force_at(s, r, add(scale(f, Fr), scale(side, Fs)));
    }
}

}  // namespace rivlox
