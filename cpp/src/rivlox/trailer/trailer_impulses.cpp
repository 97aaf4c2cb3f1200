// The impulse stages of the trailer's solver step: the hitch as a ball joint
// between the trailer and the towing body, three hitch angle limits and the
// contacts, in eight velocity iterations; then six position iterations that
// close the hitch gap and the contact depths by moving the trailer alone.
#include <cmath>
#include <cstddef>

#include "math/mat3_solve.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "trailer/trailer_solver.hpp"
#include "trailer/trailer_vec.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::cross;
using trailer::dot;
using trailer::neg;
using trailer::scale;
using trailer::sub;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 6;
// Pitch and roll limits of the hitch, rad (yaw: kTrailerYawLimit).
constexpr double kPitchLimit = 0.6;
constexpr double kRollLimit = 1.6;
// Share of a limit's excess, a hitch gap and the friction limit taken per iteration.
constexpr double kLimitBias = 0.2;
constexpr double kGapBias = 0.8;
constexpr double kFrictionShare = 0.125;
// At most this much penetration is corrected per step, m.
constexpr double kMaxCorrection = 0.03;

Vec3 point_velocity(const ChassisBody& b, const Vec3& p) {
    return BodyState::point_velocity(BodyState{b.position, b.velocity, b.angularVelocity}, p);
}

// An impulse j on the trailer at lever r.
void push_trailer(TrailerSolve& s, const Vec3& r, const Vec3& j) {
    ChassisBody& b = s.body;
    b.velocity = add(b.velocity, trailer::divide(j, s.mass.mass));
    b.angularVelocity = add(b.angularVelocity, trailer_inv_inertia(s, cross(r, j)));
}

// Velocity of the contact point relative to what it touches.
Vec3 relative_velocity(const TrailerSolve& s, const TrailerContact& c) {
    const Vec3 v = point_velocity(s.body, c.point);
    return c.kind == 1 ? sub(v, point_velocity(s.tow, c.point)) : v;
}

// The effective inverse mass of a contact along d: the trailer's, plus the
// towing body's for a contact against the car.
double contact_inverse_mass(const TrailerSolve& s, const TrailerContact& c, const Vec3& r, const Vec3& d) {
    double k = trailer_inverse_mass_along(s, r, d);
    if (c.kind == 1) k = k + dot(ChassisBody::response_at(s.tow, c.point, d), d);
    return k;
}

struct HitchLimit {
    double angle = 0.0;
    double limit = 0.0;
    Vec3 axis{};
    double impulse = 0.0;  // accumulated
};

// Yaw, pitch and roll of the trailer against the car, into the tow record,
// with the axes their limits act about.
std::array<HitchLimit, 3> hitch_limits(TrailerSolve& s) {
    const ChassisBody& b = s.body;
    const Vec3 &Xt = b.axisR, &Yt = b.axisU, &Zt = b.axisF;
    const double yaw = det_atan2(-dot(s.Xc, Zt), dot(s.Zc, Zt));
    const double pitch = det_asin(js_max(-1, js_min(1, dot(s.Yc, Zt))));
    const double roll = det_atan2(dot(Xt, s.Yc), dot(Yt, s.Yc));
    s.world.tow.hitchAngles = {yaw, pitch, roll};

    const Vec3 zy = cross(Zt, s.Yc);
    const double zyl = std::sqrt(dot(zy, zy));
    const Vec3 pitchAxis = zyl > 1e-9 ? trailer::divide(zy, zyl) : Xt;
    return {HitchLimit{yaw, kTrailerYawLimit, neg(s.Yc)}, HitchLimit{pitch, kPitchLimit, pitchAxis},
            HitchLimit{roll, kRollLimit, Zt}};
}

// Column i of the hitch matrix is the relative velocity change at the hitch
// for a unit impulse e_i there; `trailerOnly` without the towing body's part.
void hitch_matrix(const TrailerSolve& s, const Vec3& rt, bool trailerOnly, double K[9]) {
    const Vec3 e[3] = {Vec3{1.0, 0.0, 0.0}, Vec3{0.0, 1.0, 0.0}, Vec3{0.0, 0.0, 1.0}};
    for (int i = 0; i < 3; ++i) {
        Vec3 col = add(trailer::divide(e[i], s.mass.mass), cross(trailer_inv_inertia(s, cross(rt, e[i])), rt));
        if (!trailerOnly) col = add(col, ChassisBody::response_at(s.tow, s.carHitch, e[i]));
        K[i] = col.x;
        K[3 + i] = col.y;
        K[6 + i] = col.z;
    }
}

Vec3 hitch_iteration(TrailerSolve& s, const double K[9], const Vec3& rt) {
    const Vec3 rel = sub(point_velocity(s.body, s.trailerHitch), point_velocity(s.tow, s.carHitch));
    const Vec3 delta = mat3_solve(K, neg(rel));
    push_trailer(s, rt, delta);
    ChassisBody::apply_impulse(s.tow, s.carHitch, neg(delta));
    return delta;
}

void limit_iteration(TrailerSolve& s, HitchLimit& l) {
    const double excess = std::fabs(l.angle) - l.limit;
    if (!(excess > 0) && l.impulse == 0) return;
    const Vec3 u = scale(l.axis, l.angle > 0 ? 1.0 : -1.0);
    const Vec3 Iu = trailer_inv_inertia(s, u);
    const Vec3 Icu = ChassisBody::inv_inertia_mul(s.tow, u);
    const double Ku = dot(u, Iu) + dot(u, Icu);
    if (!(Ku > 1e-12)) return;
    const double bias = excess > 0 ? -excess * kLimitBias / s.dt : 0.0;
    const double relative = dot(u, sub(s.body.angularVelocity, s.tow.angularVelocity));
    const double lambda = js_max(0, l.impulse + (relative - bias) / Ku);
    const double dl = lambda - l.impulse;
    l.impulse = lambda;
    s.body.angularVelocity = sub(s.body.angularVelocity, scale(Iu, dl));
    s.tow.angularVelocity = add(s.tow.angularVelocity, scale(Icu, dl));
}

void contact_iteration(TrailerSolve& s, TrailerContact& c, const Vec3& r) {
    // Normal impulse towards the bounce target.
    const Vec3& n = c.normal;
    const double Kn = contact_inverse_mass(s, c, r, n);
    const double vn = dot(relative_velocity(s, c), n);
    const double target = c.initialNormalVelocity < -1 ? -c.restitution * c.initialNormalVelocity : 0.0;
    const double lambda = js_max(0, c.normalImpulse + (target - vn) / Kn);
    const double dl = lambda - c.normalImpulse;
    c.normalImpulse = lambda;
    push_trailer(s, r, scale(n, dl));
    if (c.kind == 1) ChassisBody::apply_impulse(s.tow, c.point, scale(n, -dl));

    // Friction against the tangential slip, an eighth of the Coulomb limit per iteration.
    if (!(c.friction > 0 && lambda > 0)) return;
    const Vec3 v = relative_velocity(s, c);
    const Vec3 vt = sub(v, scale(n, dot(v, n)));
    const double t = std::sqrt(dot(vt, vt));
    if (!(t > 1e-6)) return;
    const Vec3 tau = trailer::divide(vt, t);
    const double Kt = contact_inverse_mass(s, c, r, tau);
    const double j = js_min(t / Kt, lambda * c.friction * kFrictionShare);
    push_trailer(s, r, scale(tau, -j));
    if (c.kind == 1) ChassisBody::apply_impulse(s.tow, c.point, scale(tau, j));
}

}  // namespace

Vec3 solve_trailer_velocities(TrailerSolve& s) {
    const int count = s.contacts.count;
    std::array<Vec3, kMaxTrailerContacts> lever{};
    for (int i = 0; i < count; ++i) {
        TrailerContact& c = s.contacts.items[std::size_t(i)];
        lever[std::size_t(i)] = trailer_lever(s, c.point);
        c.initialNormalVelocity = dot(relative_velocity(s, c), c.normal);
    }
    std::array<HitchLimit, 3> limits = hitch_limits(s);
    const Vec3 rt = trailer_lever(s, s.trailerHitch);
    double K[9];
    hitch_matrix(s, rt, false, K);

    Vec3 hitchImpulse{};
    for (int iteration = 0; iteration < kVelocityIterations; ++iteration) {
        hitchImpulse = add(hitchImpulse, hitch_iteration(s, K, rt));
        for (HitchLimit& l : limits) limit_iteration(s, l);
        for (int i = 0; i < count; ++i) contact_iteration(s, s.contacts.items[std::size_t(i)], lever[std::size_t(i)]);
    }
    return hitchImpulse;
}

void correct_trailer_position(TrailerSolve& s) {
    const int count = s.contacts.count;
    const Vec3 rt = trailer_lever(s, s.trailerHitch);
    double K[9];
    hitch_matrix(s, rt, true, K);
    const Vec3 gap = trailer::divide(sub(s.trailerHitch, s.carHitch), kTrailerUnitsPerMetre);
    const Vec3 bias = trailer::divide(scale(gap, kGapBias), s.dt);

    // Pseudo velocities of the trailer alone.
    Vec3 v{}, w{};
    std::array<double, kMaxTrailerContacts> impulse{};
    std::array<Vec3, kMaxTrailerContacts> lever{};
    std::array<double, kMaxTrailerContacts> Kn{};
    for (int i = 0; i < count; ++i) {
        const TrailerContact& c = s.contacts.items[std::size_t(i)];
        lever[std::size_t(i)] = trailer_lever(s, c.point);
        Kn[std::size_t(i)] = trailer_inverse_mass_along(s, lever[std::size_t(i)], c.normal);
    }
    auto push = [&](const Vec3& r, const Vec3& j) {
        v = add(v, trailer::divide(j, s.mass.mass));
        w = add(w, trailer_inv_inertia(s, cross(r, j)));
    };
    for (int iteration = 0; iteration < kPositionIterations; ++iteration) {
        const Vec3 delta = mat3_solve(K, neg(add(add(v, cross(w, rt)), bias)));
        push(rt, delta);
        for (int i = 0; i < count; ++i) {
            const std::size_t I = std::size_t(i);
            const TrailerContact& c = s.contacts.items[I];
            const double vn = dot(add(v, cross(w, lever[I])), c.normal);
            const double lambda = js_max(0, impulse[I] + (js_min(c.depth, kMaxCorrection) / s.dt - vn) / Kn[I]);
            const double dl = lambda - impulse[I];
            impulse[I] = lambda;
            push(lever[I], scale(c.normal, dl));
        }
    }

    ChassisBody& b = s.body;
    b.position = add(b.position, scale(scale(v, s.dt), kTrailerUnitsPerMetre));
    s.rotation = quat_integrate(s.rotation, w, s.dt);
    set_trailer_axes(b, s.rotation);
}

}  // namespace rivlox
