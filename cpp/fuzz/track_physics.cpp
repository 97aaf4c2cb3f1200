// Fuzz target of the track physics data: hostile "collision" objects and
// terrains through read_phys, the solid and curved-surface readers, the
// piece collider builder, the terrain-cell colliders and the World's contact
// query. Besides memory safety it checks what the readers promise on any
// input: every triangle has a surface, the collider's grid lists only its
// own triangles, and whatever the query finds has a unit normal.
//
// Input: one byte of piece rotation, then a JSON text: its "collision" member
// is the piece's physics data and its "terrain" member a scene terrain.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "collision/phys_collider.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/json.hpp"
#include "scene/scene_load.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void check_collider(const TrackCollider& c) {
    for (const std::vector<std::int32_t>& cell : c.cells)
        for (const std::int32_t t : cell) check(t >= 0 && t < c.count);
}

// A unit normal, or none at all (a NaN from non-finite geometry).
void check_unit(const Vec3& n) {
    const double len = std::sqrt((n.x * n.x + n.y * n.y) + n.z * n.z);
    check(!(std::fabs(len - 1) > 1e-6) || std::isnan(len));
}

World& fuzz_world() {
    static std::unique_ptr<World> world = [] {
        Image image(kMinImageSize, 0);
        return std::make_unique<World>(image.data(), image.size(), PhysConfig{});
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::int32_t rotation = std::int8_t(data[0]);
    Json root;
    try {
        root = parse_json(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const std::exception&) {
        return 0;
    }

    // The piece: its triangles, solids and curved surfaces, and its collider.
    const Json& collision = root.get("collision");
    PhysReadProblems problems;
    for (const MeshTriangle& t : read_phys(collision, 2.0, &problems)) check(t.surface != 0);
    check(problems.triangles >= 0 && problems.regions >= 0);
    TrackCollider piece;
    bool refused = false;
    try {
        piece = build_phys_collider(collision, rotation, Vec3{2048, 0, 1536}, 2.0, 32.0);
    } catch (const ColliderTooLarge&) {
        refused = true;  // a grid past the entry cap is refused before it is built
    }
    check_collider(piece);
    check(piece.solids.size() <= collision.get("solids").size());
    // One curved surface per element of the "curved" array; a "curved" that is
    // no array holds none.
    check(refused || piece.curved.size() == collision.get("curved").elements.size());

    // The terrain, its cells and the contact query over them.
    World& world = fuzz_world();
    read_terrain(world, root.get("terrain"));
    for (const double x : {0.0, 500.0, 1500.0, 30000.0, -10.0})
        for (const double z : {0.0, 500.0, 1500.0, -10.0}) {
            if (const TrackCollider* cell = terrain_collision_at(world, x, z)) check_collider(*cell);
            ProbeHit ground, wall;
            if (query_contact(world, Vec3{x * 64, 100 * 64, z * 64}, {0, 0, 0}, Vec3{0, 1, 0}, true, nullptr, ground,
                              wall))
                check_unit(ground.normal);
        }
    // The piece's collider probed from above its tile.
    ProbeHit ground, wall;
    collider_contact(world, piece, 2048, 50, 1536, Vec3{0, 1, 0}, true, nullptr, ground, wall);
    if (ground.hit) check_unit(ground.normal);
    return 0;
}
