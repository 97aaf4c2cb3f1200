// The trailer's body box against the rigid bodies, one convex contact each.
//
// The rigid world works in game units (16.404199475065617 per metre); the
// trailer in classic units (64 to the game unit) and SI units.
#include "trailer/trailer_rigid_bodies.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "collision/convex_contact.hpp"
#include "collision/shape.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rigid/rigid_vec.hpp"
#include "rigid/rigid_world.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_vec.hpp"
#include "vehicle/chassis_body.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::cross;
using trailer::dot;
using trailer::scale;
using trailer::sub;

constexpr double kGameUnitsPerMetre = 16.404199475065617;
// The square of it: the trailer's effective inverse mass in the bodies' scale.
constexpr double kInverseMassScale = 269.0977604177431;
// Bodies further than their radii and this from the trailer are not tested, game units.
constexpr double kReach = 2.0;
// 1 + the restitution 0.2.
constexpr double kBounce = 1.2;
const Vec3 kTrailerHalfExtents{16.25, 6.0, 25.0};

// The trailer's body box as one convex shape, game units.
Shape trailer_shape(const CarState& car, const ChassisBody& t, const TrailerMass& m) {
    const Vec3 centre = body_point_to_world(Vec3{0.0, 896.0, -3200.0}, t.position, car.trailerRot, m.centre);
    const std::array<double, 9> axes = {t.axisR.x, t.axisR.y, t.axisR.z, t.axisU.x, t.axisU.y,
                                        t.axisU.z, t.axisF.x, t.axisF.y, t.axisF.z};
    return make_box(trailer::divide(centre, 64), axes, kTrailerHalfExtents, 0.0);
}

// The body's world inverse inertia times v (its matrix stored column by column).
Vec3 body_inv_inertia(const RigidBody& b, const Vec3& v) {
    const rigid::Mat3& I = b.inverse_inertia_world;
    return Vec3{(rigid::at(I, 0, 0) * v.x + rigid::at(I, 0, 1) * v.y) + rigid::at(I, 0, 2) * v.z,
                (rigid::at(I, 1, 0) * v.x + rigid::at(I, 1, 1) * v.y) + rigid::at(I, 1, 2) * v.z,
                (rigid::at(I, 2, 0) * v.x + rigid::at(I, 2, 1) * v.y) + rigid::at(I, 2, 2) * v.z};
}

// The body's point p (body axes) in the world.
Vec3 body_point_to_world(const RigidBody& b, const Vec3& p) {
    const rigid::Mat3& R = b.rotation;
    return Vec3{((rigid::at(R, 0, 0) * p.x + rigid::at(R, 0, 1) * p.y) + rigid::at(R, 0, 2) * p.z) + b.position.x,
                ((rigid::at(R, 1, 0) * p.x + rigid::at(R, 1, 1) * p.y) + rigid::at(R, 1, 2) * p.z) + b.position.y,
                ((rigid::at(R, 2, 0) * p.x + rigid::at(R, 2, 1) * p.y) + rigid::at(R, 2, 2) * p.z) + b.position.z};
}

// The body as one convex shape by its kind, as the trailer meets it.
Shape shape_of_body(const RigidBody& b) {
    const Vec3 y = rigid::column(b.rotation, 1);
    switch (b.kind) {
        case 0: {
            std::array<double, 9> axes{};
            for (int k = 0; k < 3; ++k) {
                const Vec3 a = rigid::column(b.rotation, k);
                axes[std::size_t(3 * k)] = a.x;
                axes[std::size_t(3 * k + 1)] = a.y;
                axes[std::size_t(3 * k + 2)] = a.z;
            }
            const Vec3 half{js_max(0, b.half_extents.x - b.margin), js_max(0, b.half_extents.y - b.margin),
                            js_max(0, b.half_extents.z - b.margin)};
            return make_box(b.position, axes, half, b.margin);
        }
        case 1: return make_sphere(b.position, b.radius);
        case 2:
            return make_cylinder_core(b.position, y, js_max(0, b.radius - b.margin),
                                      js_max(0, b.half_height - b.margin), b.margin);
        case 3:
            return make_capsule(add(b.position, scale(y, b.half_height)), sub(b.position, scale(y, b.half_height)),
                                b.radius);
        default: {
            std::vector<Vec3> points;
            points.reserve(b.hull_points.size() / 3);
            for (std::size_t i = 0; i + 2 < b.hull_points.size(); i += 3)
                points.push_back(
                    body_point_to_world(b, Vec3{b.hull_points[i], b.hull_points[i + 1], b.hull_points[i + 2]}));
            return make_hull(points, b.margin);
        }
    }
}

// The body's reach for the distance test: its bounding radius, else the
// larger of its half-extent length and its radius (NaN staying NaN).
double body_reach(const RigidBody& b) {
    if (b.bounding_radius > 0) return b.bounding_radius;
    return js_max(std::sqrt(dot(b.half_extents, b.half_extents)), b.radius);
}

Vec3 trailer_point_velocity(const ChassisBody& t, const Vec3& r) {
    return add(t.velocity, cross(t.angularVelocity, r));
}

// The trailer and one body touching: separated by position, and one bounce.
void separate(ChassisBody& t, const TrailerMass& m, RigidBody& b, const ShapeContact& c) {
    const Vec3& n = c.normal;
    const double depth = c.depth;
    const Vec3 mid = add(c.point, scale(n, depth / 2));
    const Vec3 mid64 = scale(mid, 64);
    const Vec3 rt = trailer::divide(sub(mid64, t.position), kTrailerUnitsPerMetre);
    const Vec3 rb = sub(mid, b.position);

    // Approach speed along the normal, game units per second.
    const Vec3 vb = add(b.velocity, cross(b.angular_velocity, rb));
    const double w = dot(sub(scale(trailer_point_velocity(t, rt), kGameUnitsPerMetre), vb), n);

    const bool immovable = b.fixed || !(b.inverse_mass > 0);
    const Vec3 rbn = cross(rb, n);
    const double kb = immovable ? 0.0 : dot(rbn, body_inv_inertia(b, rbn)) + b.inverse_mass;
    const double kt = ChassisBody::impulse_denominator(t, mid64, n) / kInverseMassScale;
    const double a = w < 0 ? w * -kBounce / (kb + kt) : 0.0;

    // Apart by position, the lighter side moving more.
    const double share = immovable ? 1.0 : kt / (kb + kt);
    t.position = add(t.position, scale(scale(scale(n, share), depth), 64));
    if (!immovable) b.position = sub(b.position, scale(scale(n, depth), 1 - share));

    if (!(a > 0)) return;
    const double aSi = a / kGameUnitsPerMetre;
    t.velocity = add(t.velocity, trailer::divide(scale(n, aSi), m.mass));
    const Vec3 rtMoved = trailer::divide(sub(mid64, t.position), kTrailerUnitsPerMetre);
    t.angularVelocity = add(t.angularVelocity, ChassisBody::inv_inertia_mul(t, cross(rtMoved, scale(n, aSi))));
    if (immovable) return;
    b.velocity = sub(b.velocity, scale(scale(n, a), b.inverse_mass));
    b.angular_velocity = add(b.angular_velocity, body_inv_inertia(b, cross(rb, scale(n, -a))));
    b.awake = true;
    b.sleep_timer = 0.0;
}

}  // namespace

void collide_trailer_with_bodies(World& world, RigidWorld& bodies, double) {
    CarState& car = world.player;
    if (!world.phys.trl6 || !car.hasTrailer || !car.trailerJointActive) return;

    const TrailerMass m = trailer_mass_properties(car);
    ChassisBody t = trailer_chassis_body(car, m);
    const Shape shape = trailer_shape(car, t, m);
    const double reach = std::sqrt(dot(kTrailerHalfExtents, kTrailerHalfExtents));

    for (RigidBody& b : bodies.bodies) {
        const Vec3 d = sub(shape.centre, b.position);
        if (std::sqrt(dot(d, d)) > body_reach(b) + reach + kReach) continue;
        const ShapeContact c = convex_contact(shape, shape_of_body(b));
        if (!(c.depth > 0)) continue;
        separate(t, m, b, c);
    }

    // A body whose state is not finite must not carry NaN into the trailer.
    if (!trailer::finite(t.position) || !trailer::finite(t.velocity) || !trailer::finite(t.angularVelocity)) return;
    car.trailerPos = t.position;
    car.trailerVel = t.velocity;
    car.trailerAngVel = t.angularVelocity;
}

}  // namespace rivlox
