// The contact search of a step: awake bodies against the track, active pairs
// against each other, bodies near the car against its boxes and hulls. Each
// test first stages how far apart a contact may still be recorded, so bodies
// closing in within the step get their contact before they touch.
#include <cmath>

#include "collision/convex_contact.hpp"
#include "rigid/box_box.hpp"
#include "rigid/contact_push.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

double length(const Vec3& v) { return std::sqrt(rigid::length_squared(v)); }

}  // namespace

void RigidWorld::generate_contacts(std::int32_t active_count, double dt) {
    SolverScratch& s = scratch;

    // The track, for every awake body.
    for (const RigidBody& b : bodies) {
        if (!b.awake) continue;
        s.accept_margin = (length(b.angular_velocity) * b.bounding_radius + length(b.velocity)) * dt + contact_margin;
        collide_body_track(b);
    }

    // Pairs: boxes meet boxes through the box-box test, all else through the
    // general convex test.
    for (std::int32_t p = 0; p < active_count; ++p) {
        const std::int32_t key = s.active_pairs[static_cast<std::size_t>(p)];
        const RigidBody& a = bodies[static_cast<std::size_t>(key / 4096)];
        const RigidBody& c = bodies[static_cast<std::size_t>(key % 4096)];
        s.accept_margin =
            ((length(a.angular_velocity) * a.bounding_radius + length(rigid::sub(a.velocity, c.velocity))) +
             length(c.angular_velocity) * c.bounding_radius) *
                dt +
            contact_margin;
        const double mu = std::sqrt(c.friction * a.friction);
        if (a.is_box && c.is_box) {
            s.box_margin = (s.accept_margin + a.margin) + c.margin;
            s.staged.friction = mu;
            if (box_box_contact(s, a.position, a.rotation, a.half_extents, c.position, c.rotation, c.half_extents) > 0)
                push_manifold(s, a.id, c.id);
        } else {
            const ShapeContact sc = convex_contact(body_shape(a), body_shape(c));
            if (sc.depth > -s.accept_margin) push_shape_contact(s, a.id, c.id, sc, mu, 0.0);
        }
    }

    // The car, for bodies near it that can take part: awake ones and fixed
    // ones, which stop the car.
    if (!car_present) return;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const RigidBody& b = bodies[i];
        if (!s.near_car[i] || !(b.awake || b.fixed)) continue;
        s.accept_margin =
            ((length(b.angular_velocity) * b.bounding_radius + length(rigid::sub(b.velocity, car_velocity))) +
             std::fabs(car_angular_velocity.y) * 60.0) *
                dt +
            contact_margin;
        for (std::size_t k = 0; k < car_boxes.size(); ++k) collide_body_car_box(b, static_cast<std::int32_t>(k));
    }
}

void RigidWorld::collide_body_car_box(const RigidBody& b, std::int32_t k) {
    SolverScratch& s = scratch;
    const CarBox& box = car_boxes[static_cast<std::size_t>(k)];
    const double g = s.accept_margin;
    const double mu = std::sqrt(b.friction * 0.5);
    const std::int32_t id = kCarBoxIdBase + k;
    ShapeContact sc;
    if (box.hull_points.empty()) {
        if (b.is_box) {
            s.box_margin = g + b.margin;
            s.staged.friction = mu;
            if (box_box_contact(s, b.position, b.rotation, b.half_extents, box.centre, car_rotation, box.half_extents) >
                0)
                push_manifold(s, b.id, id);
            return;
        }
        sc = convex_contact(body_shape(b), make_box(box.centre, car_rotation, box.half_extents, 0.0));
    } else {
        sc = convex_contact(body_shape(b), make_hull(box.hull_points, 0.0));
    }
    if (sc.depth > -g) push_shape_contact(s, b.id, id, sc, mu, 0.0);
}

}  // namespace rivlox
