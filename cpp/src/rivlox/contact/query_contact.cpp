// The World's contact query: ground and wall under a point from the custom
// terrain cells, a custom piece's collider or the classic track element.
#include <cmath>

#include "classic/classic_services.hpp"
#include "classic/classic_surface.hpp"
#include "math/vec_math.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Classic points are 64 fine units to the coarse unit.
constexpr double kFineToCoarse = 0.015625;
// Inside this margin of the 30 x 30 tile grid the classic query answers.
constexpr double kGridLow = 60.0;
constexpr double kGridHigh = 30659.0;
// A point this far below the element's plane (fine units) has fallen through
// it: element 0's flat ground holds it instead.
constexpr double kFallThrough = -768.0;

std::int32_t ds_word(const World& world, DsVar<std::int16_t> v) { return ds_get(world.memory, v); }

std::int32_t record_word(const World& world, std::int64_t record, int byte) {
    return lin_sword(world.memory, std::uint64_t(record + byte));
}

// The flat plane of an element record: its height word over the tile's
// ground height, straight up, under the point.
void flat_plane(const World& world, int element, const Vec3& p, Vec3& point, Vec3& normal) {
    const std::int64_t record = element_record_address(world, element);
    normal = Vec3{0, 1, 0};
    point = Vec3{p.x, double(record_word(world, record, 0x06) + ds_word(world, ds::kGroundHeight)) * 64, p.z};
}

// Height of p over the plane (fine units), in the order of the classic query.
double plane_distance(const Vec3& p, const Vec3& point, const Vec3& n) {
    return ((p.y - point.y) * n.y + (p.x - point.x) * n.x) + (p.z - point.z) * n.z;
}

// The terrain cell under q, when the scene has a terrain: the walls of the
// placed obstacles stand in for the classic walls there.
void terrain_contact(World& world, const Vec3& q, const Vec3& up, bool wide, const VehicleDesc::Wheel* slot,
                     ProbeHit& ground, ProbeHit& wall) {
    const TrackCollider* cell = terrain_collision_at(world, q.x, q.z);
    if (cell) {
        world.terrainQueries += 1;
        if (cell->count > 0) collider_contact(world, *cell, q.x, q.y, q.z, up, wide, slot, ground, wall);
    } else {
        world.terrainMisses += 1;
    }
    if (!wall.hit) placed_obstacle_contact(world, q, wall);
}

// The classic track element under the point: the surface query (made exact
// when "exactOn" is set), the element's plane and its wall.
void classic_element_contact(World& world, const Vec3& p, const Vec3& q, const std::array<std::int32_t, 3>& reference,
                             ProbeHit& ground, ProbeHit& wall) {
    Image& mem = world.memory;
    // The surface query; the classic point is the coarse point's floor by ToInt32.
    surface_at_point(world, ClassicPoint{js_floor_to_int32(q.x), js_floor_to_int32(q.y), js_floor_to_int32(q.z)},
                     ClassicPoint{reference[0], reference[1], reference[2]});
    if (world.phys.exactOn) element_collision_meshes(world, std::uint16_t(ds_get(mem, ds::kSurfaceCode)), q);

    // The element's plane.
    const int e = ds_get(mem, ds::kSurfaceCode);
    Vec3 point{}, normal{};
    if (e < 4) {
        flat_plane(world, e, p, point, normal);
    } else {
        const std::int64_t record = element_record_address(world, e);
        const double nx = record_word(world, record, 0x0A);
        const double ny = record_word(world, record, 0x0C);
        const double nz = record_word(world, record, 0x0E);
        const double len = std::sqrt((ny * ny + nx * nx) + nz * nz);
        if (!(len > 0)) return;  // no plane: nothing found
        normal = Vec3{nx / len, ny / len, nz / len};
        point = Vec3{double(record_word(world, record, 0x04) + ds_word(world, ds::kTileCentreX)) * 64,
                     double(record_word(world, record, 0x06) + ds_word(world, ds::kGroundHeight)) * 64,
                     double(record_word(world, record, 0x08) + ds_word(world, ds::kTileCentreZ)) * 64};
    }
    ground.hit = 1;
    ground.fromCollider = 0;
    ground.point = point;
    ground.normal = normal;
    ground.surface = ds_get(mem, ds::kGroundKind);

    // Fallen through the element: element 0's flat ground.
    double s = plane_distance(p, point, normal);
    if (s < kFallThrough) {
        flat_plane(world, 0, p, ground.point, ground.normal);
        s = plane_distance(p, ground.point, ground.normal);
    }

    // The classic wall of the element, when the point lies in its height range.
    const double band = s * kFineToCoarse;
    if (std::int16_t(ds_get(mem, ds::kEdgeIndex)) != -1 && ds_word(world, ds::kSecondLimit) < band &&
        band < ds_word(world, ds::kFirstLimit)) {
        double m[9];
        rot_y_matrix(m, -256 - ds_word(world, ds::kEdgeAngle));
        wall.hit = 1;
        wall.twoSided = 1;
        wall.normal = vec3_normalize(Vec3{m[2], m[5], m[8]});
        wall.point =
            Vec3{double(ds_word(world, ds::kEdgePointX)) * 64, p.y, double(ds_word(world, ds::kEdgePointZ)) * 64};
        wall.surface = 0;
    }
}

}  // namespace

bool query_contact(World& world, const Vec3& p, const std::array<std::int32_t, 3>& reference, const Vec3& up, bool wide,
                   const VehicleDesc::Wheel* slot, ProbeHit& ground, ProbeHit& wall) {
    ground = ProbeHit{};
    wall = ProbeHit{};
    const Vec3 q{p.x * kFineToCoarse, p.y * kFineToCoarse, p.z * kFineToCoarse};

    // A custom terrain answers alone.
    if (world.terrainGrid) {
        terrain_contact(world, q, up, wide, slot, ground, wall);
        return ground.hit != 0;
    }
    // Off the track (a NaN point too): nothing.
    if (!(q.x >= kGridLow && q.x <= kGridHigh && q.z >= kGridLow && q.z <= kGridHigh)) return false;
    // A tile with a collider.
    if (world.phys.cyOn) {
        if (const TrackCollider* collider = collision_world_at(world, q.x, q.z)) {
            collider_contact(world, *collider, q.x, q.y, q.z, up, wide, slot, ground, wall);
            return ground.hit != 0;
        }
    }
    classic_element_contact(world, p, q, reference, ground, wall);
    return ground.hit != 0;
}

}  // namespace rivlox
