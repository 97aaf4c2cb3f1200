// The bike model's ground-contact callback: the World's contact query under a
// point of the bike, in metres on the bike's side and in fine units on the
// World's.
#include <cmath>

#include "classic/tile_grid.hpp"
#include "contact/bike_contact.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kFine = 1049.8687664041995;  // fine units per metre

// The fine-unit cell of a coordinate, as a 32-bit value.
std::int32_t cell_of(double v) { return std::int32_t(js_floor_to_uint32(v * 0.015625)); }

Vec3 metres(const Vec3& v) { return Vec3{v.x / kFine, v.y / kFine, v.z / kFine}; }

}  // namespace

bool bike_ground_query(World& world, const Vec3& q, const Vec3& up, BikeGround& out) {
    std::array<std::int32_t, 3> cell{cell_of(q.x), cell_of(q.y), cell_of(q.z)};
    BikeContactState& c = world.bikeContact;
    // The finer collision levels look up the walls from the bike's own cell.
    if (world.phys.coll >= 5 && c.positionKnown) {
        cell[0] = cell_of(c.bikePosition.x);
        cell[2] = cell_of(c.bikePosition.z);
    }
    ProbeHit ground, obstacle;
    query_contact(world, q, cell, up, false, nullptr, ground, obstacle);
    c.hit = obstacle.hit != 0;
    if (c.hit) {
        c.twoSided = obstacle.twoSided != 0;
        c.obstaclePoint = obstacle.point;
        c.obstacleNormal = obstacle.normal;
    }
    out.point = ground.point;
    out.normal = ground.normal;
    out.surface = ground.surface;
    return ground.hit != 0;
}

bool bike_contact_callback(World& world, const Vec3& p, const Vec3& up, BikeHit& out) {
    const Vec3 q{p.x * kFine, p.y * kFine, p.z * kFine};
    BikeContactState& c = world.bikeContact;
    c.positionKnown = true;
    const Vec3& at = world.bikeModel->pos;
    c.bikePosition = Vec3{at.x * kFine, at.y * kFine, at.z * kFine};
    BikeGround ground;
    const bool found = bike_ground_query(world, q, up, ground);
    out.obstacleHit = c.hit;
    out.obstacleTwoSided = c.twoSided;
    if (c.hit) {
        out.obstaclePoint = metres(c.obstaclePoint);
        out.obstacleNormal = c.obstacleNormal;
    }
    if (found) {
        out.hit = true;
        out.point = metres(ground.point);
        out.normal = ground.normal;
        out.surface = ground.surface;
        return true;
    }
    out.hit = false;
    return out.obstacleHit;
}

void custom_bike_hook(World& world) {
    if (!world.bikeModel) return;
    World* owner = &world;
    world.bikeModel->probe = [owner](const Vec3& p, const Vec3& up, BikeHit& out) {
        return bike_contact_callback(*owner, p, up, out);
    };
}

}  // namespace rivlox
