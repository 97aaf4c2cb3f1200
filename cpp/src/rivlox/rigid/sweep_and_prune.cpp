// Broad phase: swept boxes of the bodies, sorted along the horizontal axis of
// larger spread by a persistent insertion sort, then swept for overlaps.
#include <algorithm>
#include <cmath>

#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

double along(const Vec3& v, bool use_z) { return use_z ? v.z : v.x; }
double across(const Vec3& v, bool use_z) { return use_z ? v.x : v.z; }

}  // namespace

bool RigidWorld::update_bounds(double dt) {
    bool any = false;
    for (RigidBody& b : bodies) {
        if (b.awake)
            any = true;
        else if (b.bounds_valid)
            continue;
        Vec3 e;
        if (b.kind == 0) {
            const rigid::Mat3& r = b.rotation;
            const Vec3& h = b.half_extents;
            e.x = (std::fabs(rigid::at(r, 0, 0)) * h.x + std::fabs(rigid::at(r, 0, 1)) * h.y) +
                  std::fabs(rigid::at(r, 0, 2)) * h.z;
            e.y = (std::fabs(rigid::at(r, 1, 0)) * h.x + std::fabs(rigid::at(r, 1, 1)) * h.y) +
                  std::fabs(rigid::at(r, 1, 2)) * h.z;
            e.z = (std::fabs(rigid::at(r, 2, 0)) * h.x + std::fabs(rigid::at(r, 2, 1)) * h.y) +
                  std::fabs(rigid::at(r, 2, 2)) * h.z;
        } else {
            e = Vec3{b.bounding_radius, b.bounding_radius, b.bounding_radius};
        }
        b.bounds_min = rigid::sub(b.position, e);
        b.bounds_max = rigid::add(e, b.position);
        b.bounds_valid = true;
        // Motion margin: what the body may travel in this step.
        const double spin = std::sqrt(rigid::length_squared(b.angular_velocity));
        const double m = (spin * b.bounding_radius) * dt +
                         ((std::fabs(b.velocity.x) + std::fabs(b.velocity.y)) + std::fabs(b.velocity.z)) * dt +
                         contact_margin;
        b.bounds_min = Vec3{b.bounds_min.x - m, b.bounds_min.y - m, b.bounds_min.z - m};
        b.bounds_max = Vec3{b.bounds_max.x + m, b.bounds_max.y + m, b.bounds_max.z + m};
    }
    return any;
}

std::int32_t RigidWorld::broad_phase() {
    // Sweep axis: the horizontal axis of larger spread; equal spreads take x.
    double sx = 0.0, sz = 0.0, sxx = 0.0, szz = 0.0;
    for (const RigidBody& b : bodies) {
        sx += b.position.x;
        sz += b.position.z;
        sxx += b.position.x * b.position.x;
        szz += b.position.z * b.position.z;
    }
    const double n = static_cast<double>(bodies.size());
    const bool use_z = (szz - (sz * sz) / n) > (sxx - (sx * sx) / n);

    // Persistent insertion sort by the boxes' low end: stable, and nearly
    // linear when the scene moves little between steps.
    auto key = [&](std::int32_t id) { return along(bodies[static_cast<std::size_t>(id)].bounds_min, use_z); };
    for (std::size_t i = 1; i < sweep_order.size(); ++i) {
        const std::int32_t v = sweep_order[i];
        const double kv = key(v);
        std::size_t j = i;
        while (j > 0 && key(sweep_order[j - 1]) > kv) {
            sweep_order[j] = sweep_order[j - 1];
            --j;
        }
        sweep_order[j] = v;
    }

    // Sweep: overlap along the axis, then in y and across.
    std::vector<std::int32_t>& pairs = scratch.all_pairs;
    pairs.clear();
    for (std::size_t i = 0; i < sweep_order.size(); ++i) {
        const RigidBody& b = bodies[static_cast<std::size_t>(sweep_order[i])];
        for (std::size_t k = i + 1; k < sweep_order.size(); ++k) {
            const RigidBody& c = bodies[static_cast<std::size_t>(sweep_order[k])];
            if (along(c.bounds_min, use_z) > along(b.bounds_max, use_z)) break;
            if (c.bounds_min.y > b.bounds_max.y || b.bounds_min.y > c.bounds_max.y ||
                across(c.bounds_min, use_z) > across(b.bounds_max, use_z) ||
                across(b.bounds_min, use_z) > across(c.bounds_max, use_z))
                continue;
            pairs.push_back((std::min(b.id, c.id) << 12) + std::max(b.id, c.id));
        }
    }
    std::sort(pairs.begin(), pairs.end());  // distinct keys: any sort gives one order
    return static_cast<std::int32_t>(pairs.size());
}

}  // namespace rivlox
