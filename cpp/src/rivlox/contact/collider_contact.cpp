// A short cylinder probe against one track collider: the ground and the wall
// of the World's contact query.
#include <cmath>
#include <vector>

#include "collision/shape.hpp"
#include "collision/track_contacts.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"

namespace rivlox {

namespace {

// Probe cylinder without a wheel slot: radius, length, margin.
constexpr double kProbeRadius = 1.5;
constexpr double kProbeLength = 1.5;
constexpr double kProbeMargin = 0.6;
// Search reach of a wheel's probe and of a body corner's.
constexpr double kWideReach = 13.0;
constexpr double kNarrowReach = 2.0;
// A contact whose normal leans less than this towards the probe's up is a wall.
constexpr double kGroundUp = 0.45;

// The probe's axle: the wheel's axle for a wheel, else a horizontal
// direction across up; a vanishing one becomes x. Unit, or zero when the
// axle is not a number.
Vec3 probe_axis(const World& world, const Vec3& d, const VehicleDesc::Wheel* slot) {
    Vec3 a = slot ? world.wheelAxis : Vec3{d.y, -d.x, 0};
    if (std::sqrt((a.x * a.x + a.y * a.y) + a.z * a.z) < 1e-6) a = Vec3{1, 0, 0};
    const double n = std::sqrt((a.y * a.y + a.x * a.x) + a.z * a.z);
    if (!(n > 0)) return Vec3{};
    return Vec3{a.x / n, a.y / n, a.z / n};
}

}  // namespace

void collider_contact(World& world, const TrackCollider& collider, double x, double y, double z, const Vec3& d,
                      bool wide, const VehicleDesc::Wheel* slot, ProbeHit& ground, ProbeHit& wall) {
    // Probe size.
    const double r = slot ? slot->R : kProbeRadius;
    const double h = slot ? slot->w : kProbeLength;
    const double m = slot ? slot->r : kProbeMargin;
    // The cylinder stands one radius up from the point.
    const Vec3 c{d.x * r + x, d.y * r + y, r * d.z + z};
    const Shape shape = make_cylinder(c, probe_axis(world, d, slot), r, h, m);

    std::vector<TrackContact> contacts;
    track_contacts(contacts, collider, shape, wide ? kWideReach : kNarrowReach);
    world.colliderQueries += 1;

    // Deepest first: the first upward contact is the ground, the first
    // penetrating other one the wall.
    for (const TrackContact& contact : contacts) {
        const Vec3& n = contact.normal;
        const Vec3& p = contact.point;
        const double up = (d.x * n.x + d.y * n.y) + n.z * d.z;
        if (up >= kGroundUp) {
            if (ground.hit) continue;
            ground.hit = 1;
            ground.fromCollider = 1;
            ground.normal = n;
            ground.surface = contact.surface;
            // The point on the surface below the probe point, along the normal.
            const double k = (((x - p.x) * n.x + (y - p.y) * n.y) + (z - p.z) * n.z) + contact.depth;
            ground.point = Vec3{(k * n.x + p.x) * 64, (k * n.y + p.y) * 64, (k * n.z + p.z) * 64};
        } else if (up < kGroundUp && contact.depth > 0 && !wall.hit) {
            wall.hit = 1;
            wall.normal = n;
            wall.point = Vec3{p.x * 64, p.y * 64, p.z * 64};
            wall.surface = contact.surface;
        }
    }
}

}  // namespace rivlox
