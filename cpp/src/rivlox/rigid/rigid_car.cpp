// RigidWorld::set_car: the player's car as a partner of the coming step. It
// moves only in the horizontal plane and turns only about the vertical, so
// the bodies push it aside but never lift it.
#include <cmath>
#include <limits>

#include "math/vec_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

using rigid::at;

// 1 / v for a positive finite v; anything else gives no response at all
// rather than an infinite or negative one.
double inverse_or_zero(double v) { return (v > 0.0 && std::isfinite(v) && std::isfinite(1.0 / v)) ? 1.0 / v : 0.0; }

Vec3 to_world(const rigid::Mat3& r, const Vec3& c, const Vec3& position) {
    return Vec3{((at(r, 0, 0) * c.x + at(r, 0, 1) * c.y) + at(r, 0, 2) * c.z) + position.x,
                ((at(r, 1, 0) * c.x + at(r, 1, 1) * c.y) + at(r, 1, 2) * c.z) + position.y,
                ((at(r, 2, 0) * c.x + at(r, 2, 1) * c.y) + at(r, 2, 2) * c.z) + position.z};
}

CarBox box_in_world(const std::array<double, 6>& box, const rigid::Mat3& r, const Vec3& position) {
    const Vec3 lo{box[0], box[1], box[2]}, hi{box[3], box[4], box[5]};
    CarBox out;
    out.half_extents = Vec3{(hi.x - lo.x) * 0.5, (hi.y - lo.y) * 0.5, (hi.z - lo.z) * 0.5};
    const Vec3 c{(lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, (lo.z + hi.z) * 0.5};
    out.centre = to_world(r, c, position);
    return out;
}

CarBox hull_in_world(const std::vector<Vec3>& hull, const rigid::Mat3& r, const Vec3& position) {
    CarBox out;
    out.is_hull = true;
    out.hull_points.reserve(hull.size());
    Vec3 sum{};
    for (const Vec3& p : hull) {
        const Vec3 w = to_world(r, p, position);
        out.hull_points.push_back(w);
        sum = Vec3{sum.x + w.x, sum.y + w.y, sum.z + w.z};
    }
    const double count = static_cast<double>(hull.size());
    out.centre = Vec3{sum.x / count, sum.y / count, sum.z / count};
    Vec3 h{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity()};
    for (const Vec3& w : out.hull_points)
        h = Vec3{js_max(h.x, std::fabs(w.x - out.centre.x)), js_max(h.y, std::fabs(w.y - out.centre.y)),
                 js_max(h.z, std::fabs(w.z - out.centre.z))};
    out.half_extents = h;
    return out;
}

}  // namespace

void RigidWorld::set_car(const RigidCarDesc* desc) {
    if (!desc) {
        car_present = false;
        return;
    }

    // Pose, velocities and mass: x and z move, only yaw turns.
    car_present = true;
    car_rotation = desc->rotation;
    car_position = desc->position;
    car_velocity = desc->velocity;
    car_angular_velocity = desc->angular_velocity;
    car_mass = desc->mass;
    car_inverse_mass = inverse_or_zero(desc->mass);
    car_inverse_mass_axes = Vec3{inverse_or_zero(desc->mass), 0.0, inverse_or_zero(desc->mass)};
    car_inverse_inertia = rigid::Mat3{};
    car_inverse_inertia[4] = inverse_or_zero(desc->yaw_inertia);
    car_restitution = 0.2;

    // Boxes, then hulls, in world coordinates. Ids 3000 + k end below the
    // track's 4095, and a hull without points has no place.
    car_boxes.clear();
    const rigid::Mat3& r = desc->rotation;
    for (const auto& box : desc->boxes) {
        if (car_boxes.size() >= static_cast<std::size_t>(kCarBoxLimit)) break;
        car_boxes.push_back(box_in_world(box, r, desc->position));
    }
    for (const auto& hull : desc->hulls) {
        if (car_boxes.size() >= static_cast<std::size_t>(kCarBoxLimit)) break;
        if (hull.empty()) continue;
        car_boxes.push_back(hull_in_world(hull, r, desc->position));
    }

    // The box around them all.
    const double inf = std::numeric_limits<double>::infinity();
    car_bounds_min = Vec3{inf, inf, inf};
    car_bounds_max = Vec3{-inf, -inf, -inf};
    for (const CarBox& b : car_boxes) {
        Vec3 e = b.half_extents;
        if (!b.is_hull) {
            const Vec3& h = b.half_extents;
            const rigid::Mat3& cr = car_rotation;
            e = Vec3{(std::fabs(at(cr, 0, 0)) * h.x + std::fabs(at(cr, 0, 1)) * h.y) + std::fabs(at(cr, 0, 2)) * h.z,
                     (std::fabs(at(cr, 1, 0)) * h.x + std::fabs(at(cr, 1, 1)) * h.y) + std::fabs(at(cr, 1, 2)) * h.z,
                     (std::fabs(at(cr, 2, 0)) * h.x + std::fabs(at(cr, 2, 1)) * h.y) + std::fabs(at(cr, 2, 2)) * h.z};
        }
        car_bounds_min = Vec3{js_min(car_bounds_min.x, b.centre.x - e.x), js_min(car_bounds_min.y, b.centre.y - e.y),
                              js_min(car_bounds_min.z, b.centre.z - e.z)};
        car_bounds_max = Vec3{js_max(car_bounds_max.x, e.x + b.centre.x), js_max(car_bounds_max.y, e.y + b.centre.y),
                              js_max(car_bounds_max.z, e.z + b.centre.z)};
    }

    car_velocity_in = desc->velocity;
    car_angular_velocity_in = desc->angular_velocity;
}

}  // namespace rivlox
