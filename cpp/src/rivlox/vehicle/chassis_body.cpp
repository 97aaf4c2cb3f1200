// The five impulse operations of a chassis body.
#include "vehicle/chassis_body.hpp"

namespace rivlox {

namespace {

// Turns impulses at world points into velocity changes of a rigid body. The torque passes through
// the inverse inertia, the linear part through the planar projection and inverse mass. Only
// apply_impulse writes the body; impulse_denominator and response_at predict its effect with the
// same helpers, so the three must change together.
constexpr double kUnitsPerMetre = 1049.8687664041995;

// Regrouping these sums can change the last bits of a result.
double dot_yx(const Vec3& a, const Vec3& b) { return (a.y * b.y + a.x * b.x) + a.z * b.z; }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 lever(const ChassisBody& body, const Vec3& p) {
    return Vec3{(p.x - body.position.x) / kUnitsPerMetre, (p.y - body.position.y) / kUnitsPerMetre,
                (p.z - body.position.z) / kUnitsPerMetre};
}

}  // namespace

// Needs a unit axisU: with u = (0, 1, 0), d = (3, 4, 5) becomes (3, 0, 5).
Vec3 ChassisBody::constrain_direction(const ChassisBody& body, const Vec3& d) {
    if (!body.planar) return d;
    const Vec3& u = body.axisU;
    const double e = (u.y * d.y + u.x * d.x) + u.z * d.z;
    return Vec3{d.x - e * u.x, d.y - e * u.y, d.z - e * u.z};
}

// Projects v onto the body axes, scales each part and recombines them, which needs orthonormal
// axes. A zero invMass does not stop rotation; that takes zero inverse inertias.
Vec3 ChassisBody::inv_inertia_mul(const ChassisBody& body, const Vec3& v) {
    const Vec3& u = body.axisU;
    const Vec3& r = body.axisR;
    const Vec3& f = body.axisF;
    const double bu = ((u.y * v.y + v.x * u.x) + u.z * v.z) * body.invInertiaU;
    if (body.planar) return Vec3{u.x * bu, u.y * bu, u.z * bu};
    const double br = ((r.y * v.y + r.x * v.x) + r.z * v.z) * body.invInertiaR;
    const double bf = ((f.y * v.y + f.x * v.x) + f.z * v.z) * body.invInertiaF;
    return Vec3{(bu * u.x + br * r.x) + bf * f.x, (bu * u.y + br * r.y) + bf * f.y, (bu * u.z + br * r.z) + bf * f.z};
}

void ChassisBody::apply_impulse(ChassisBody& body, const Vec3& p, const Vec3& j) {
    const Vec3 c = constrain_direction(body, j);
    body.velocity = Vec3{body.invMass * c.x + body.velocity.x, body.invMass * c.y + body.velocity.y,
                         body.invMass * c.z + body.velocity.z};
    // The angular part takes the unconstrained impulse.
    const Vec3 w = inv_inertia_mul(body, cross(lever(body, p), j));
    body.angularVelocity =
        Vec3{body.angularVelocity.x + w.x, body.angularVelocity.y + w.y, body.angularVelocity.z + w.z};
}

// The angular term c.q equals n.(q x r), the point's speed gain along n from rotation. The result
// is 0 for a planar body with n along its up axis, so check it before dividing.
double ChassisBody::impulse_denominator(const ChassisBody& body, const Vec3& p, const Vec3& n) {
    const Vec3 c = cross(lever(body, p), n);
    const Vec3 q = inv_inertia_mul(body, c);
    const Vec3 d = constrain_direction(body, n);
    return dot_yx(c, q) + dot_yx(n, d) * body.invMass;
}

// Adds q x r, the spin's velocity at p, to the linear change.
Vec3 ChassisBody::response_at(const ChassisBody& body, const Vec3& p, const Vec3& d) {
    const Vec3 r = lever(body, p);
    const Vec3 q = inv_inertia_mul(body, cross(r, d));
    const Vec3 c = constrain_direction(body, d);
    return Vec3{(q.y * r.z - q.z * r.y) + body.invMass * c.x, (q.z * r.x - q.x * r.z) + body.invMass * c.y,
                (q.x * r.y - q.y * r.x) + body.invMass * c.z};
}

}  // namespace rivlox
